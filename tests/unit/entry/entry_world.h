/*
 * Gives the entry tests one running engine with in-memory services and the helpers that drive it.
 * The constructor fills the settings, hands over the services, registers the components and then
 * adds the scene texts, so a derived fixture can add scenes of its own straight away. A test then
 * calls start() or bootToTitle(), acts through tap() or a scene request, and reads the result back
 * from the log, the recorded sounds and links, or the loaded scenes. HTTP requests end in
 * answer(), which looks at settings, settingsFail and reportFail at that moment. What lives in
 * static class state is reset before and after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "ad/ad.h"
#include "entry/boot.h"
#include "entry/register_entry.h"
#include "env/crypt.h"
#include "env/game_env.h"
#include "env/register_env.h"
#include "framework/game_stat.h"
#include "framework/register.h"
#include "framework/register_ui.h"
#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/ads/network.h"
#include "platform/codec/config.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/ui.h"
#include "platform/core/url_opener.h"
#include "platform/io/fake_http.h"
#include "platform/io/preferences.h"
#include "shell/register.h"

namespace adv = com::quorbel::adv;
using com::quorbel::GameEnv;

// The stream is not checked, so a path that cannot be opened gives an empty string here and shows
// up later, where the text is used.
inline std::string repoFile(const std::string& relative) {
    std::ifstream in(std::string(PORUMEA_SOURCE_DIR) + "/" + relative);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The default settings document, which has a slot for each of the six slot names.
inline std::string defaultSettings() { return repoFile("server/docs/settings.xml"); }

// The settings document without the element that holds the given text.
inline std::string withoutElement(std::string xml, std::string_view holding, std::string_view open,
                                  std::string_view close) {
    // Searches back from the held text for the opening and forward for the closing. For <a/><conf
    // name="x"/> with the text name="x", at is 10, from is 4 and to is 18, so 18 + 2 - 4 = 16
    // characters go and <a/> is left. If one of the three is not found, the text comes back
    // unchanged.
    const size_t at = xml.find(holding);
    if (at == std::string::npos) return xml;
    const size_t from = xml.rfind(open, at);
    const size_t to = xml.find(close, at);
    if (from == std::string::npos || to == std::string::npos) return xml;
    return xml.erase(from, to + close.size() - from);
}

// An engine with every service the entry screens reach (memory store, scripted HTTP that serves
// an enciphered settings document, recording audio and links), the components of every floor
// below, the game's own boot, title and select scene files and the environment scene.
class EntryWorld : public ::testing::Test {
protected:
    static constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuv";
    static constexpr const char* kIv = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
    static constexpr const char* kServer = "http://127.0.0.1:8931";

    // The services below have default member initialisers, so they exist before this body runs and
    // can be handed to the engine here.
    EntryWorld() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        config->set("server", kServer);
        config->set("cipher_key", kKey);
        config->set("cipher_iv", kIv);
        config->set("app_store_url", "https://example.invalid/app-store");
        config->set("messenger_url", "https://example.invalid/messenger");
        config->set("social_url", "https://example.invalid/social");
        engine.setService<plat::Preferences>(prefs);
        engine.setService<plat::Http>(http);
        engine.setService<plat::Audio>(audio);
        engine.setService<plat::Config>(config);
        engine.setService<plat::UrlOpener>(links);

        plat::registerUiComponents();
        adv::registerFrameworkComponents();
        adv::registerFrameworkUiComponents();
        adv::registerEnvComponents();
        com::quorbel::ad::registerAdComponents();
        registerShellComponents();
        entry::registerEntryComponents();
        // Clears what an earlier test in the same process may have left in statics; the destructor
        // does the same for the next one.
        resetClassState();
        // A fixed seed makes the random draws the same on each run. The destructor installs a
        // default-constructed generator, so the seed 7 does not reach tests outside this fixture.
        plat::Random::set(std::make_shared<plat::SeededRandom>(7));

        for (const char* file : {"scenes/gameenv.scene", "scenes/boot.scene", "scenes/title.scene", "scenes/select.scene"})
            addScene(repoFile(file), file);
        // Stand-ins for the stages, so a scene change to one can be seen to happen.
        for (int i = 0; i <= 15; ++i) {
            // Gives st0 to st15, each a scene with a single root node. There is no st16, which the
            // select test for an absent stage depends on.
            const std::string n = "st" + std::to_string(i);
            addScene("scene Test/Scene/" + n + "\nnode " + n + "_root\n", n + ".scene");
        }
        // The handler reads the members when a request arrives, not now. A test may therefore
        // still change settings or the two failure flags after construction, as long as it does so
        // before the boot asks.
        http->setHandler([this](const std::string& url) { return answer(url); });
        settings = defaultSettings();
    }
    ~EntryWorld() override {
        resetClassState();
        plat::Random::set(std::make_shared<plat::SeededRandom>());
    }

    // Static because it touches no member: the state belongs to the classes and outlives the
    // fixture object. The object cache is switched off as well as emptied.
    static void resetClassState() {
        entry::resetEntryClassState();
        com::quorbel::ad::resetAdClassState();
        adv::SceneObject::setキャッシュをする(false);
        adv::SceneObject::キャッシュリセット();
    }

    // Each problem found in the text becomes a non-fatal failure carrying its message, so a broken
    // scene file is reported even by a test that never loads it.
    void addScene(const std::string& text, const std::string& file) {
        for (const auto& e : engine.scenes().addSceneText(text, file)) ADD_FAILURE() << e;
    }

    // The server: the settings document enciphered, 200 for the reports.
    plat::HttpResult answer(const std::string& url) {
        // The two failure flags act differently: settingsFail gives a failed connection without a
        // status, reportFail an answer with status 500. If enciphering fails, the test is marked
        // failed and an empty body still goes out with 200.
        if (url.find("/tarnwick/c.php?") != std::string::npos) {
            if (settingsFail) return plat::HttpResult::failure("connection refused");
            std::string problem;
            auto body = adv::Crypt::encipher(settings, &problem);
            if (!body) ADD_FAILURE() << problem;
            return plat::HttpResult::response(200, body.value_or(""));
        }
        if (url.find("/tarnwick/i.php?") != std::string::npos)
            return reportFail ? plat::HttpResult::response(500) : plat::HttpResult::response(200);
        return plat::HttpResult::failure("no such page");
    }

    // Loads the scene the way the app starts: by request, applied at the end of a frame.
    void start(std::string_view scene = "boot") {
        // The false replaces the loaded scenes; true, as the select tests use it, adds the scene
        // over them.
        engine.scenes().requestLoad(scene, false);
        engine.step();
    }
    // From the boot scene to the title, settings loaded.
    void bootToTitle() {
        start();
        // Stops at the frame that brings the title, ten at most. The assertion below returns from
        // this helper alone, so a calling test runs on after it fails.
        for (int i = 0; i < 10 && !engine.scenes().isLoaded("title"); ++i) engine.step();
        ASSERT_TRUE(engine.scenes().isLoaded("title")) << dumpLog();
    }

    bool loaded(std::string_view scene) { return engine.scenes().isLoaded(scene); }
    static bool logged(std::string_view text) { return plat::Log::contains(text); }
    static size_t count(std::string_view text) { return plat::Log::countContaining(text); }
    static std::string dumpLog() {
        std::string s;
        for (const auto& l : plat::Log::lines()) s += (l.level == plat::LogLevel::Error ? "E " : "I ") + l.text + "\n";
        return s;
    }

    adv::SceneObject* so(std::string_view name) { return adv::SceneObject::FindOrNull(name); }
    // What a tap at the centre of the object would reach now.
    plat::HitResult hitAt(std::string_view name) {
        // A name with no active node is a test failure as well as an empty result. Asking whether
        // something is reachable therefore suits objects that are there but covered or disabled,
        // not missing ones.
        plat::Node* n = engine.scenes().findActive(name);
        EXPECT_NE(n, nullptr) << name;
        if (!n) return {};
        plat::Box b = n->worldBox();
        return engine.hitTest(plat::Engine::toScreen(b.cx(), b.cy()));
    }
    // Needs the topmost hit to be a button, of this very name, that accepts taps. A cover lying
    // over the object gives another hit and so false.
    bool reachable(std::string_view name) {
        plat::HitResult r = hitAt(name);
        return r.button && r.button->node().name() == name && r.button->interactable;
    }
    // A player's tap at the object's centre, delivered in the next frame.
    void tap(std::string_view name) {
        // The fatal check comes first, so the node is known to exist when its box is read. The one
        // step both delivers the tap and applies a scene change it asks for, which is why tests
        // check loaded() right afterwards.
        ASSERT_TRUE(reachable(name)) << name << " is not reachable";
        plat::Node* n = engine.scenes().findActive(name);
        plat::Box b = n->worldBox();
        engine.queueTap(plat::Engine::toScreen(b.cx(), b.cy()));
        engine.step();
    }
    // Searches the sounds recorded since the last clear, whatever their number or order. Tests
    // that need an exact count look at audio->events instead.
    bool played(std::string_view item) const {
        for (const auto& e : audio->events)
            if (e.kind == plat::RecordingAudio::Event::Play && e.item == item) return true;
        return false;
    }
    std::string shownView() {
        auto* views = adv::GameViews::Find("views");
        return views ? views->表示中のview名() : "(no views)";
    }

    plat::Engine engine;
    std::shared_ptr<plat::MemoryPreferences> prefs = std::make_shared<plat::MemoryPreferences>();
    std::shared_ptr<plat::FakeHttp> http = std::make_shared<plat::FakeHttp>();
    std::shared_ptr<plat::RecordingAudio> audio = std::make_shared<plat::RecordingAudio>();
    std::shared_ptr<plat::Config> config = std::make_shared<plat::Config>();
    std::shared_ptr<plat::RecordingUrlOpener> links = std::make_shared<plat::RecordingUrlOpener>();
    std::string settings;
    // Both flags are read per request, so a change takes effect from the next one.
    bool settingsFail = false;
    bool reportFail = false;
};
