/*
 * Runs an escape stage from its tables: rows become bindings from a zone's name to a handler, and
 * a tap then changes pictures, zones, views, the item box and saved keys. awake adds the shell and
 * waits for its signal; setup then binds the zones and replays the saved keys onto the scene. Many
 * effects are step texts, which steps parses once and keeps. A parsed list goes either through
 * run, a routine that really waits, or through apply, which finishes within the call; both leave
 * the simple steps to applyStep. Handlers keep references to table rows, so the tables must
 * outlive the bindings and any running routine.
 */
#include "stages/escape/stage.h"

#include <map>
#include <unordered_map>

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/views.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/gamebase.h"
#include "shell/gamefront.h"
#include "shell/gamefront_hint.h"
#include "shell/many_item_box.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace escape {
namespace {

using Weak = plat::Weak<EscapeStage>;

// Makes a binding whose handler finishes within the tap. The stage comes in only when the binding
// is installed, so one cached list can serve several stage objects with the same tables. The click
// handler holds the stage weakly, and a tap after the stage is gone does nothing.
template <class F>
Binding plain(std::string name, F f) {
    return {std::move(name), false, [f](EscapeStage& s, SceneObject& o) {
                o.onClick([self = Weak(&s), f](SceneObject*) {
                    if (EscapeStage* p = self.get()) f(*p);
                });
            }};
}

// The counterpart of plain for handlers that return a routine, marked by the true flag. When the
// stage is gone the tap yields an empty routine.
template <class F>
Binding steps(std::string name, F f) {
    return {std::move(name), true, [f](EscapeStage& s, SceneObject& o) {
                o.onClickCoroutine([self = Weak(&s), f](SceneObject*) {
                    EscapeStage* p = self.get();
                    return p ? f(*p) : plat::Routine();
                });
            }};
}

// Builds the list in the order setup installs it. The lambdas capture the rows by reference, so a
// table vector must not grow or move once this has run.
std::vector<Binding> makeBindings(const StageTables& t) {
    std::vector<Binding> b;
    for (const Move& r : t.moves) b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.move(r); }));
    for (const CloseUp& r : t.closeUps) b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.zoom(r); }));
    for (const PickUp& r : t.pickUps) b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.pickUp(r); }));
    for (const ItemUse& r : t.itemUses) b.push_back(steps(r.zone, [&r](EscapeStage& s) { return s.itemUse(r); }));
    for (const StepRow& r : t.stepRows) {
        // A row needs a routine only if its steps wait or call an action; otherwise apply gives
        // the same result at once. The EscapeStage:: is needed because a bare steps here means the
        // binding helper above.
        if (waits(EscapeStage::steps(r.steps)))
            b.push_back(steps(r.zone, [&r](EscapeStage& s) { return s.run(EscapeStage::steps(r.steps)); }));
        else
            b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.apply(EscapeStage::steps(r.steps)); }));
    }
    for (const Combination& r : t.combinations) b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.combine(r); }));
    for (const Pager& r : t.pagers) b.push_back(plain(r.zone, [&r](EscapeStage& s) { s.turnPage(r); }));
    for (const DialLock& l : t.dialLocks) b.push_back(plain(lockOpener(l), [&l](EscapeStage& s) { s.dialOpener(l); }));
    for (const SequenceLock& l : t.sequenceLocks)
        b.push_back(plain(lockOpener(l), [&l](EscapeStage& s) { s.sequenceOpener(l); }));
    // Dials, buttons and cells are numbered from 1, so a lock with 3 dials binds dials 1, 2 and 3.
    for (const DialLock& l : t.dialLocks)
        for (int k = 1; k <= l.dials; ++k)
            b.push_back(plain(dialZone(l, k), [&l, k](EscapeStage& s) { s.dialTap(l, k); }));
    for (const DialLock& l : t.dialLocks)
        b.push_back(steps(confirmButton(l), [&l](EscapeStage& s) { return s.confirm(l); }));
    // One button may have several zones; each of them reports the same button number k.
    for (const SequenceLock& l : t.sequenceLocks)
        for (int k = 1; k <= l.buttons; ++k)
            for (const std::string& z : buttonZones(l, k))
                b.push_back(steps(z, [&l, k](EscapeStage& s) { return s.press(l, k); }));
    for (const ToggleLock& l : t.toggleLocks) {
        b.push_back(plain(lockOpener(l), [&l](EscapeStage& s) { s.toggleOpener(l); }));
        for (int k = 1; k <= l.cells; ++k) b.push_back(plain(cellZone(l, k), [&l, k](EscapeStage& s) { s.toggleTap(l, k); }));
        b.push_back(steps(confirmButton(l), [&l](EscapeStage& s) { return s.confirm(l); }));
    }
    for (const ArrowLock& l : t.arrowLocks) {
        b.push_back(plain(l.entry, [&l](EscapeStage& s) { s.arrowEntry(l); }));
        // The vector counts from 0 but arrowPress from 1: buttons[0] is reported as button 1.
        for (size_t k = 0; k < l.buttons.size(); ++k)
            b.push_back(steps(l.buttons[k], [&l, k](EscapeStage& s) { return s.arrowPress(l, static_cast<int>(k + 1)); }));
    }
    for (const char* z : t.gameOverZones)
        b.push_back(plain(z, [](EscapeStage& s) { s.onTap透明_オールクリア(nullptr); }));
    for (const Binding& own : t.own) b.push_back(own);
    b.push_back(plain("HELPTESTボタン", [](EscapeStage& s) { s.onTapHELPTESTボタン(nullptr); }));
    return b;
}

// Runs a list; `ended` is set by "end" and stops every enclosing list too.
plat::Routine runList(Weak self, const Steps* list, bool* ended) {
    // The list is walked through a pointer across waits, so it must stay alive until the routine
    // ends. Lists kept by EscapeStage::steps do.
    for (const Step& s : *list) {
        EscapeStage* stage = self.get();
        // The stage is fetched again for each step because it may have been destroyed during the
        // wait before. An "end" inside a branch is noticed here too, when the enclosing list moves
        // on to its next step.
        if (*ended || !stage) co_return;
        switch (s.kind) {
            case Step::Wait: co_await plat::wait_seconds(s.seconds); break;
            // The tests are read when the step is reached, so a key set earlier in the same list
            // already counts.
            case Step::If: co_await runList(self, stage->holds(s.tests) ? &s.then : &s.otherwise, ended); break;
            case Step::Call: co_await stage->action(s.name); break;
            default:
                if (!stage->applyStep(s)) *ended = true;
        }
    }
}

// Owns the ended flag in its own routine frame, which keeps the pointer valid for all nested lists
// while they run.
plat::Routine runTop(Weak self, const Steps* list) {
    bool ended = false;
    co_await runList(self, list, &ended);
}

}  // namespace

// Only the scene name and the shell component are set here. The rest waits for onCompleteSetup,
// because the item box and the views are reached through the shell and calls to them are skipped
// while those are null.
void EscapeStage::awake() {
    GameStat::setステージ範囲(tables_.scene);
    基礎 = node().addComponent<gamebase>();
    基礎->onCompleteSetup = [self = Weak(this)] {
        if (EscapeStage* s = self.get()) s->setup();
    };
}

// The first view is shown before the replay, so a restart row or the replay's fallback view can
// still replace it. A binding whose object is not in the scene is logged and skipped, and the
// others are still installed.
void EscapeStage::setup() {
    GameStat::set値("ステージ", tables_.number);
    if (*tables_.firstView) showMain(tables_.firstView);
    for (const Binding& b : bindings(tables_)) {
        if (SceneObject* o = SceneObject::FindOrNull(b.name)) b.install(*this, *o);
        else plat::Log::error(std::string(tables_.scene) + ": nothing to bind named " + b.name);
    }
    // The shell gets a function rather than a copy of the id, so it reads the help_str of the
    // moment it asks.
    if (基礎) 基礎->hintIdSource = [self = Weak(this)] { return self ? self->help_str : std::string(); };
    画面描画();
}

// The cache is keyed by the address of the tables, not their content: tables changed after the
// first call keep their old bindings. A std::map does not move its elements, so the returned
// reference stays good when other tables are added.
const std::vector<Binding>& EscapeStage::bindings(const StageTables& tables) {
    static std::map<const StageTables*, std::vector<Binding>> built;
    auto it = built.find(&tables);
    if (it == built.end()) it = built.emplace(&tables, makeBindings(tables)).first;
    return it->second;
}

void EscapeStage::画面描画() {
    const Replay& r = tables_.replay;
    apply(steps(r.start));
    // A rule with a parent is tested right after its parent applied.
    auto applyRule = [&](auto& self, const ReplayRule& rule) -> void {
        // A rule whose key is unset stops its whole branch: its children are not tested, even if
        // their own keys are set. Children are found by the parent's key, so the parent links must
        // not form a loop.
        if (!GameStat::get状態(rule.key, false)) return;
        apply(steps(rule.effects));
        for (const ReplayRule& child : r.rules)
            if (child.parent && std::string_view(child.parent) == rule.key) self(self, child);
    };
    for (const ReplayRule& rule : r.rules)
        if (!rule.parent) applyRule(applyRule, rule);
    // The first row whose key is set picks the view and ends the replay; the fallback view below
    // is reached only when no row matches. Row order is therefore priority.
    for (const RestartRow& row : r.restarts) {
        if (!GameStat::get状態(row.key, false)) continue;
        showMain(row.view);
        return;
    }
    if (*r.otherwise) showMain(r.otherwise);
}

void EscapeStage::ヒント() {
    // There is no early exit, so each rule that holds overwrites the hint of the one before. A
    // rule with whenTrue false holds while its key is unset, which lets a table open with a
    // default hint.
    for (const HintRule& r : tables_.hintRules)
        if (GameStat::get状態(r.key, false) == r.whenTrue) hintUpdate(r.id, r.level3);
}

void EscapeStage::hintUpdate(const std::string& id, bool level3) {
    help_str = id;
    SceneObject::Find("ヒントボタン")->setアクティブ(true);
    SceneObject::Find("ヒントボタン2")->setアクティブ(true);
    // The third button is set both ways, so moving on to a hint without level 3 switches it off
    // again.
    SceneObject::Find("ヒントボタン3")->setアクティブ(level3);
}

void EscapeStage::onTapHELPTESTボタン(SceneObject*) {
    gamefront* front = 基礎 ? 基礎->front.get() : nullptr;
    gamefront_hint* hint = front ? front->ヒント画面.get() : nullptr;
    if (!hint) {
        plat::Log::error(std::string(tables_.scene) + ": ヒント画面がありません");
        return;
    }
    hint->ヒント画面表示(help_str);
}

void EscapeStage::onTap透明_オールクリア(SceneObject*) {
    if (基礎) 基礎->ジョイント表示_2();
}

manyItemBox* EscapeStage::box() const { return 基礎 ? 基礎->itembox.get() : nullptr; }

// Without an item box this gives an empty name, which an item use that needs an item treats as a
// wrong selection.
std::string EscapeStage::selected() const {
    manyItemBox* b = box();
    return b ? b->選択中アイテム名 : std::string();
}

void EscapeStage::setitem(const std::string& id, const std::string& picture) {
    if (manyItemBox* b = box()) b->setitem(id, picture);
}

void EscapeStage::deleteitem(const std::string& id) {
    if (manyItemBox* b = box()) b->deleteitem(id);
}

void EscapeStage::showTop(const std::string& view) {
    if (auto* up = 基礎 ? 基礎->UpViews.get() : nullptr) up->showTop(view);
}

void EscapeStage::replaceCloseUps(const std::string& view) {
    if (auto* up = 基礎 ? 基礎->UpViews.get() : nullptr) up->show(view, false);
}

void EscapeStage::close() {
    if (基礎) 基礎->onTap閉じるボタン(nullptr);
}

void EscapeStage::closeLine() {
    if (基礎) 基礎->セリフ閉じる();
}

void EscapeStage::showMain(const std::string& view) {
    auto* views = 基礎 ? 基礎->Views.get() : nullptr;
    if (!views) return;
    // The view list is cut down to this one view before it is shown, so no earlier main view stays
    // in it.
    views->順番 = {view};
    views->show(view, false);
}

// Takes the item's short name and derives the box id, picture and key from it through Items.
// Unlike pickUp it leaves the tapped zone and picture alone and runs no hint steps.
void EscapeStage::gain(const std::string& shortName, bool replace) {
    const Items& items = tables_.items;
    GameEnv::se再生("get");
    setitem(items.id(shortName), items.picture(shortName));
    GameStat::set状態(items.key(shortName), true);
    if (replace) replaceCloseUps(items.id(shortName));
    else showTop(items.id(shortName));
}

// An unreadable text is stored as an empty list, so later calls find it and log nothing more.
// References into an unordered_map survive later insertions, which is what lets run hold on to a
// list while other texts are parsed.
const Steps& EscapeStage::steps(std::string_view text) {
    static std::unordered_map<std::string, Steps> parsed;
    const std::string key(text);
    auto it = parsed.find(key);
    if (it != parsed.end()) return it->second;
    Parsed p = parse(text);
    if (!p.error.empty()) plat::Log::error("escape: 手順が読めません: " + p.error);
    return parsed.emplace(key, std::move(p.steps)).first->second;
}

plat::Routine EscapeStage::run(std::string_view text) { return run(steps(text)); }

plat::Routine EscapeStage::run(const Steps& list) { return runTop(Weak(this), &list); }

// Walks the list within the call. One ended flag is shared by all levels, so "end" in a branch
// also stops the lists around it. An action is only started here: the steps after a call do not
// wait for it to finish, as they do under run.
void EscapeStage::apply(const Steps& list) {
    bool ended = false;
    auto walk = [&](auto& self, const Steps& l) -> void {
        for (const Step& s : l) {
            if (ended) return;
            if (s.kind == Step::Wait) continue;
            if (s.kind == Step::If) self(self, holds(s.tests) ? s.then : s.otherwise);
            else if (s.kind == Step::Call) startAction(s.name);
            else if (!applyStep(s)) ended = true;
        }
    };
    walk(walk, list);
}

// All tests must pass, and an empty list passes.
bool EscapeStage::holds(const std::vector<Condition>& tests) const {
    for (const Condition& t : tests) {
        bool v = false;
        switch (t.kind) {
            case Condition::Key: v = GameStat::get状態(t.name, false); break;
            case Condition::Item: v = selected() == t.name; break;
            case Condition::Shown: v = SceneObject::Find(t.name)->表示可(); break;
        }
        // A test fails when its value equals its negation flag: for "not K" with K set, v and
        // negated are both true, so the result is false.
        if (v == t.negated) return false;
    }
    return true;
}

// Carries out one step for both run and apply. Show and Hide change whether an object is
// displayed, On and Off whether it is active; the two flags are set separately. Add, Remove and
// Gain take short names that Items translates, while AddPath passes its id and path on as written.
bool EscapeStage::applyStep(const Step& s) {
    const Items& items = tables_.items;
    switch (s.kind) {
        case Step::Show: SceneObject::Find(s.name)->set表示可(true, false); break;
        case Step::Hide: SceneObject::Find(s.name)->set表示可(false, false); break;
        case Step::On:
        case Step::GameOver: SceneObject::Find(s.name)->setアクティブ(true); break;
        case Step::Off: SceneObject::Find(s.name)->setアクティブ(false); break;
        case Step::Sound: GameEnv::se再生(s.name); break;
        case Step::Music: GameEnv::bgm再生(s.name); break;
        case Step::StopMusic: GameEnv::bgm停止(s.name); break;
        case Step::End: return false;
        case Step::Close: close(); break;
        case Step::CloseLine: closeLine(); break;
        case Step::Top: showTop(s.name); break;
        case Step::Open: replaceCloseUps(s.name); break;
        case Step::View: showMain(s.name); break;
        case Step::Add: setitem(items.id(s.name), items.picture(s.name)); break;
        case Step::AddPath: setitem(s.name, s.text); break;
        case Step::Remove: deleteitem(items.id(s.name)); break;
        case Step::Gain: gain(s.name, false); break;
        case Step::GainOpen: gain(s.name, true); break;
        case Step::Set: GameStat::set状態(s.name, true); break;
        case Step::Unset: GameStat::set状態(s.name, false); break;
        case Step::Value: GameStat::set値(s.name, s.text); break;
        case Step::Hint: ヒント(); break;
        case Step::HintId: hintUpdate(s.name, s.level3); break;
        case Step::Screen:
            if (!基礎) break;
            // The parser admits four screen names, so the last branch stands for "gameover".
            if (s.name == "record") 基礎->クリア記録();
            else if (s.name == "allclear") 基礎->オールクリア表示();
            else if (s.name == "joint") 基礎->ジョイント表示();
            else 基礎->ジョイント表示_2();
            break;
        case Step::Scene: GameEnv::シーン移動(s.name); break;
        // The callers handle these three kinds themselves; they are listed to complete the switch.
        case Step::Wait:
        case Step::If:
        case Step::Call: break;
    }
    return true;
}

plat::Routine EscapeStage::action(const std::string& name) {
    for (const Action& a : tables_.actions)
        if (name == a.name) return a.run(*this);
    plat::Log::error(std::string(tables_.scene) + ": no action named " + name);
    return plat::Routine();
}

// A missing action gives an invalid routine, which action has already logged. The routine is
// started with this stage as its owner, and not at all without a current engine.
void EscapeStage::startAction(const std::string& name) {
    plat::Routine r = action(name);
    if (!r.valid()) return;
    if (plat::Engine* e = plat::Engine::current()) (void)e->startRoutine(this, std::move(r));
}

void EscapeStage::move(const Move& row) {
    if (row.gate) close();
    showMain(row.view);
}

void EscapeStage::zoom(const CloseUp& row) {
    if (tables_.zoomsCloseLine) closeLine();
    showTop(row.view);
}

// The key is set before the extra and hint steps run, so tests in them already see the item as
// taken. row.item is a short name, unlike the item of an ItemUse row.
void EscapeStage::pickUp(const PickUp& row) {
    const Items& items = tables_.items;
    if (tables_.zoomsCloseLine) closeLine();
    GameEnv::se再生("get");
    setitem(items.id(row.item), items.picture(row.item));
    GameStat::set状態(items.key(row.item), true);
    SceneObject::Find(row.zone)->setアクティブ(false);
    SceneObject::Find(row.picture)->set表示可(false, false);
    apply(steps(row.extra));
    if (row.replace) replaceCloseUps(items.id(row.item));
    else showTop(items.id(row.item));
    apply(steps(row.hint));
}

plat::Routine EscapeStage::itemUse(const ItemUse& row) {
    const Weak self(this);
    if (tables_.zoomsCloseLine) closeLine();
    const bool needsItem = *row.item != '\0';
    // row.item is the item box's own id here, compared with the selection as it stands and later
    // passed to deleteitem unchanged. An empty item means that any selection will do.
    if (needsItem && selected() != row.item) {
        co_await run(steps(row.wrong));
        co_return;
    }
    const bool writesKey = *row.key != '\0';
    // The key goes first: a reload during the frames shows the end look.
    if (writesKey && !row.keyAfterRemoval) GameStat::set状態(row.key, true);
    if (needsItem && !row.keepsItem) deleteitem(row.item);
    if (writesKey && row.keyAfterRemoval) GameStat::set状態(row.key, true);
    if (row.switchesCloseButton) SceneObject::Find("閉じるボタン")->setアクティブ(false);
    // The zones go off before the first wait, so they are already off while the frames play.
    SceneObject::Find(row.zone)->setアクティブ(false);
    for (const char* z : row.alsoOff) SceneObject::Find(z)->setアクティブ(false);
    if (*row.firstSound) GameEnv::se再生(row.firstSound);
    co_await plat::wait_seconds(row.firstWait);
    // The stage may be destroyed during the wait, so nothing of it may be touched before this
    // check.
    if (!self) co_return;
    co_await run(steps(row.then));
}

// Does nothing unless the row's item is selected. The selected and removed items are given by box
// id, the merged one by short name. Both parts leave the box before the merged item enters, and
// the key is set before the hint steps so that their tests see it.
void EscapeStage::combine(const Combination& row) {
    const Items& items = tables_.items;
    if (selected() != row.selected) return;
    deleteitem(row.removedFirst);
    deleteitem(row.removedSecond);
    for (const char* z : row.zonesOff) SceneObject::Find(z)->setアクティブ(false);
    GameEnv::se再生("get");
    setitem(items.id(row.merged), items.picture(row.merged));
    GameStat::set状態(row.key, true);
    replaceCloseUps(items.id(row.merged));
    apply(steps(row.hint));
}

}  // namespace escape

namespace escape {

// The page counter is a stage member named by the row and counts from 1: with the counter at 1 the
// tap applies pages[0] and leaves 2. A counter outside the page range applies no steps. The new
// value comes from the copy taken before the steps ran.
void EscapeStage::turnPage(const Pager& row) {
    int& page = this->*row.page;
    const int shown = page;
    if (*row.sound) GameEnv::se再生(row.sound);
    if (shown >= 1 && static_cast<size_t>(shown) <= row.pages.size()) apply(steps(row.pages[static_cast<size_t>(shown - 1)]));
    page = shown + 1;
}

}  // namespace escape
