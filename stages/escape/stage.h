#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "framework/scene_object.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "stages/escape/locks.h"
#include "stages/escape/steps.h"
#include "stages/escape/tables.h"

class gamebase;
class manyItemBox;

// What every escape stage does, driven by the stage's tables: the shell base and its set-up,
// the bindings, moves, zooms, pick-ups, item uses, combinations, locks, the replay, game overs
// and the clear. A stage class derives from it, hands it its tables, and adds the few handlers
// that are its own (bound through `own`).
namespace escape {

class EscapeStage : public plat::Component {
public:
    using SceneObject = com::quorbel::adv::SceneObject;
    using PressRecord = escape::PressRecord;
    static constexpr int kPressSlots = escape::kPressSlots;

    explicit EscapeStage(const StageTables& tables) : tables_(tables) {}

    gamebase* 基礎 = nullptr;
    std::string help_str;

    void awake() override;
    // Writes the stage number, shows the first view, binds every zone, then 画面描画.
    void setup();
    // Replays the saved progress onto the scene: the start steps, the rules, the restart view.
    void 画面描画();
    // The bare "hint" step: the last hint rule that holds decides.
    void ヒント();
    // The hint update of a known id.
    void hintUpdate(const std::string& id, bool level3);

    void onTapHELPTESTボタン(SceneObject* me);
    // Every game-over zone: the shell's game-over screen.
    void onTap透明_オールクリア(SceneObject* me);

    const StageTables& tables() const { return tables_; }
    // Every scene object setup binds, in binding order; built once per table set.
    static const std::vector<Binding>& bindings(const StageTables& tables);

    // Shell shortcuts; each does nothing (with a log line) while the shell is missing.
    manyItemBox* box() const;
    std::string selected() const;
    void setitem(const std::string& id, const std::string& picture);
    void deleteitem(const std::string& id);
    void showTop(const std::string& view);
    void replaceCloseUps(const std::string& view);
    void close();
    void closeLine();
    void showMain(const std::string& view);
    void gain(const std::string& shortName, bool replace);

    // The parsed steps of a text; an unreadable text is logged once and does nothing.
    static const Steps& steps(std::string_view text);
    // Runs steps as a step sequence (waits wait); holds the stage weakly.
    plat::Routine run(std::string_view text);
    plat::Routine run(const Steps& steps);
    // Applies steps at once: waits are skipped (the replay shows the end look).
    void apply(const Steps& steps);
    bool holds(const std::vector<Condition>& tests) const;

    // The table families, one row each.
    void move(const Move& row);
    void zoom(const CloseUp& row);
    void pickUp(const PickUp& row);
    plat::Routine itemUse(const ItemUse& row);
    void combine(const Combination& row);
    void turnPage(const Pager& row);

    // The lock engine.
    void dialOpener(const DialLock& lock);
    void dialTap(const DialLock& lock, int dial);
    plat::Routine confirm(const DialLock& lock);
    void sequenceOpener(const SequenceLock& lock);
    plat::Routine press(const SequenceLock& lock, int button);
    plat::Routine check(const SequenceLock& lock);
    int& pressCounter(const SequenceLock& lock) { return this->*lock.counter; }
    PressRecord& pressRecord(const SequenceLock& lock) { return this->*lock.record; }
    void toggleOpener(const ToggleLock& lock);
    void toggleTap(const ToggleLock& lock, int cell);
    plat::Routine confirm(const ToggleLock& lock);
    void arrowEntry(const ArrowLock& lock);
    plat::Routine arrowPress(const ArrowLock& lock, int button);
    plat::Routine arrowCheck(const ArrowLock& lock);
    // Whether a check of the lock is running.
    bool checking(const SequenceLock& lock) const;

    // One step that neither waits nor branches; false when the sequence ends here ("end").
    bool applyStep(const Step& step);
    // The stage's own action of that name (an empty sequence, logged, when there is none).
    plat::Routine action(const std::string& name);
    void startAction(const std::string& name);

private:
    // A confirmed right answer: "true", the key, the close button and `off` off, then `opened`.
    plat::Routine rightAnswer(const char* key, std::vector<std::string> off, const Opening& opening,
                              const LockWaits& waits, const char* after);
    // A right answer's end: the waits, the close-up closed, the opening, the after-steps.
    plat::Routine opened(const Opening& opening, const LockWaits& waits, const char* after);

    // What a lock's view shows of the presses entered so far, one symbol a press: the pressed
    // zone's icon, caption or label as the player sees it, else its number. It follows the
    // press counter: a counter set back drops the presses past it.
    void entered(const std::string& text, int before, const std::string& zone, int button);
    void showEntered(const std::string& text, std::vector<std::string> symbols);

    const StageTables& tables_;
    std::vector<const SequenceLock*> checking_;  // the locks whose check runs
    std::map<std::string, std::vector<std::string>> entered_;  // by the text that shows them
};

// Binds a handler of the stage's own class S.
template <class S>
Binding own(std::string name, void (S::*handler)(com::quorbel::adv::SceneObject*)) {
    return {std::move(name), false, [handler](EscapeStage& s, com::quorbel::adv::SceneObject& o) {
                o.onClick([self = plat::Weak<S>(static_cast<S*>(&s)), handler](com::quorbel::adv::SceneObject* me) {
                    if (S* p = self.get()) (p->*handler)(me);
                });
            }};
}

template <class S>
Binding own(std::string name, plat::Routine (S::*handler)(com::quorbel::adv::SceneObject*)) {
    return {std::move(name), true, [handler](EscapeStage& s, com::quorbel::adv::SceneObject& o) {
                o.onClickCoroutine(
                    [self = plat::Weak<S>(static_cast<S*>(&s)), handler](com::quorbel::adv::SceneObject* me) {
                        S* p = self.get();
                        return p ? (p->*handler)(me) : plat::Routine();
                    });
            }};
}

}  // namespace escape
