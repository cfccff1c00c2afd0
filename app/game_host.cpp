/*
 * Carries out a play script's requests on the running game. Stores, services and scene objects are
 * looked up afresh for each question, so answers stay right after a restart has replaced them. A
 * question that cannot be put, for instance because a store or an object is absent, gets a "no"
 * with the reason, which is distinct from a false or empty answer. Questions about items and
 * hints, and reloading, are passed on to shellq with the current engine.
 */
#include "app/game_host.h"

#include <sstream>
#include <vector>

#include "ad/ad.h"
#include "app/services.h"
#include "app/shell_queries.h"
#include "entry/register_entry.h"
#include "framework/game_stat.h"
#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/ads/network.h"
#include "platform/io/preferences.h"
#include "shell/gamebase.h"

namespace porumea {

using script::Answer;
using script::Outcome;

// Class-wide values outlive an engine shutdown because they belong to the process. A new static
// that a real program start would find fresh must be reset here too, or it leaks from one start
// into the next.
void resetGameClassState() {
    entry::resetEntryClassState();
    com::quorbel::ad::resetAdClassState();
    com::quorbel::adv::SceneObject::setキャッシュをする(false);
    com::quorbel::adv::SceneObject::キャッシュリセット();
    gamebase::現在のフッター = "normal";
}

// Imitates ending the process and starting it again. Pausing is lifted first, so a restart from
// the background comes up in the foreground. Classes are reset after the shutdown, which clears
// anything the teardown wrote to them, and before the boot scene loads and can read them. A
// failure after the shutdown leaves the engine without a boot scene.
Outcome GameHost::restart() {
    plat::Engine& e = engine();
    e.setPaused(false);
    e.shutdown();
    plat::ads::Network::current().reset();
    resetGameClassState();
    // What the next start reads is what reached storage.
    std::ostringstream why;
    auto prefs = openPreferences(dataDir_, why, throwaway_);
    if (!prefs) return Outcome::fail(why.str());
    e.setService<plat::Preferences>(prefs);
    if (!e.scenes().requestLoad(0, false)) return Outcome::fail("no boot scene (build number 0)");
    e.runFrames(kStartFrames);
    return Outcome::pass();
}

// Pausing twice is reported as a failure, as is resuming a running app, so a script notices when
// it has lost track of the state.
Outcome GameHost::pause() {
    if (engine().paused()) return Outcome::fail("the app is already in the background");
    engine().setPaused(true);
    return Outcome::pass();
}

Outcome GameHost::resume() {
    if (!engine().paused()) return Outcome::fail("the app is not in the background");
    engine().setPaused(false);
    return Outcome::pass();
}

Answer<std::optional<std::string>> GameHost::stateValue(const std::string& key) {
    auto* store = com::quorbel::adv::GameStat::instance();
    if (!store) return Answer<std::optional<std::string>>::no("there is no game-state store");
    return Answer<std::optional<std::string>>::of(store->value(key));
}

// Tries the key as text first, then as an integer given in decimal, so a stored 7 answers "7". A
// key found as neither gives an empty value, while a missing store gives a "no".
Answer<std::optional<std::string>> GameHost::prefValue(const std::string& key) {
    auto* prefs = engine().service<plat::Preferences>();
    if (!prefs) return Answer<std::optional<std::string>>::no("there is no preferences store");
    if (auto s = prefs->getString(key)) return Answer<std::optional<std::string>>::of(*s);
    if (auto i = prefs->getInt(key)) return Answer<std::optional<std::string>>::of(std::to_string(*i));
    return Answer<std::optional<std::string>>::of(std::nullopt);
}

Answer<bool> GameHost::visibleFlag(const std::string& name) {
    plat::Node* n = findObject(name);
    if (!n) return Answer<bool>::no("no object named " + name);
    auto* so = n->getComponent<com::quorbel::adv::SceneObject>();
    if (!so) return Answer<bool>::no(name + " is not a scene object");
    return Answer<bool>::of(so->get表示可());
}

// One active set showing the view is enough for true. Sets that are not awake or not active are
// skipped, so a name registered only in those is reported as unknown and not as hidden.
Answer<bool> GameHost::viewShown(const std::string& name) {
    bool known = false;
    for (const auto* set : com::quorbel::adv::GameViews::all()) {
        if (!set->awoken() || !set->node().activeInHierarchy()) continue;
        if (set->shows(name)) return Answer<bool>::of(true);
        known = known || set->registered(name);
    }
    if (!known) return Answer<bool>::no("no view named " + name);
    return Answer<bool>::of(false);
}

Outcome GameHost::reload() { return shellq::reload(engine()); }
Outcome GameHost::select(const std::string& item) { return shellq::select(engine(), item); }
Outcome GameHost::inspect(const std::string& item) { return shellq::inspect(engine(), item); }
Answer<bool> GameHost::hasItem(const std::string& item) { return shellq::hasItem(engine(), item); }
Answer<std::optional<std::string>> GameHost::selectedItem() { return shellq::selectedItem(engine()); }
Answer<std::string> GameHost::hintId() { return shellq::hintId(engine()); }

}  // namespace porumea
