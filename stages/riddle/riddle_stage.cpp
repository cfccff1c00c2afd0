/*
 * Runs a riddle stage from its data row, from loading to the end screen. awake adds the shell
 * component, whose completion callback runs setup, and setup binds the tap handlers. Dial taps
 * swap face pictures, and the confirm button compares the shown faces with the row's answer. A
 * right answer switches on two zones, one to see the answer and one to skip it; both paths end in
 * goOnToClearZone, which switches on the zone that shows the end screen. The dial positions are
 * stored nowhere but in the visibility of the face pictures.
 */
#include "stages/riddle/riddle_stage.h"

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/views.h"
#include "platform/core/log.h"
#include "shell/gamebase.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace riddle {

namespace {

// An object the scene does not have counts as not shown.
bool shownNow(const std::string& name) {
    SceneObject* o = SceneObject::Find(name);
    return o && o->_表示可;
}

}  // namespace

// The shown picture is the dial's state, so the old face is hidden and its successor shown: on a 0
// to 9 dial, 9 gives way to 0. Returns false, changing nothing, when the dial shows no face. Both
// face pictures must exist in the scene.
bool turnDial(const RiddleStageData& row, int dial) {
    std::optional<int> digit = faceToTurn(row, dial, shownNow);
    if (!digit) return false;
    SceneObject::Find(faceName(dial, *digit))->set表示可(false, false);
    SceneObject::Find(faceName(dial, nextFace(row.faces, *digit)))->set表示可(true, false);
    return true;
}

bool answerShown(const RiddleStageData& row) { return !firstMissingAnswer(row, shownNow); }

}  // namespace riddle

void RiddleStage::awake() {
    GameStat::setステージ範囲(row_.className);
    gamebase* b = node().addComponent<gamebase>();
    基礎 = b;
    // The callback holds the script weakly, so it does nothing if the shell finishes its setup
    // after the script is gone.
    b->onCompleteSetup = [self = plat::Weak<RiddleStage>(this)] {
        if (RiddleStage* s = self.get()) s->setup();
    };
}

// Logs when the shell is gone and returns null. Callers choose what follows: the dials and the
// confirm button carry on without it, while the handlers that need its views or screens return.
gamebase* RiddleStage::base(const char* operation) const {
    gamebase* b = 基礎.get();
    if (!b) plat::Log::error(std::string(row_.className) + ": no shell base for " + operation);
    return b;
}

void RiddleStage::bind(const std::string& zone, Plain handler) {
    SceneObject::Find(zone)->onClick([self = plat::Weak<RiddleStage>(this), handler](SceneObject* me) {
        if (RiddleStage* s = self.get()) (s->*handler)(me);
    });
}

void RiddleStage::bind(const std::string& zone, Steps handler) {
    SceneObject::Find(zone)->onClickCoroutine([self = plat::Weak<RiddleStage>(this), handler](SceneObject* me) {
        RiddleStage* s = self.get();
        // A coroutine handler has to return a routine, so an empty one stands in when the script
        // is gone.
        return s ? (s->*handler)(me) : plat::Routine();
    });
}

void RiddleStage::setup() {
    gamebase* b = base("setup");
    if (!b) return;
    auto* views = b->Views.get();
    if (!views) {
        plat::Log::error(std::string(row_.className) + ": the shell gave no main views");
        return;
    }
    views->順番 = gameview順序1;
    views->show("bg01", false);
    GameStat::set値("ステージ", row_.stage);

    static constexpr Plain kDialHandlers[riddle::kMaxDials] = {&RiddleStage::onTap透明_q_1, &RiddleStage::onTap透明_q_2,
                                                               &RiddleStage::onTap透明_q_3, &RiddleStage::onTap透明_q_4};
    bind("透明_オールクリア", &RiddleStage::onTap透明_オールクリア);
    bind("透明_閉じる3", &RiddleStage::onTap透明_閉じる3);
    bind("透明_問題up", &RiddleStage::onTap透明_問題up);
    // Binds just the dials the row uses: st6 gets zone 1 alone, st11 gets all four.
    for (int k = 1; k <= row_.dials && k <= riddle::kMaxDials; ++k) bind(riddle::dialZoneName(k), kDialHandlers[k - 1]);
    bind("透明_ok", &RiddleStage::onTap透明_ok);
    SceneObject::Find("アイテムボックス")->setアクティブ(false);
    // A riddle has no hints: the hint button would open an empty screen.
    SceneObject::Find("HELPTESTボタン")->setアクティブ(false);
    bind("透明_見ない", &RiddleStage::onTap透明_見ない);
    bind("透明_見る", &RiddleStage::onTap透明_見る);
    画面描画();
}

void RiddleStage::画面描画() { GameEnv::bgm再生("bgm_grandpa"); }

void RiddleStage::turnDial(int dial) {
    if (gamebase* b = base("a dial turn")) b->セリフ閉じる();
    GameEnv::se再生("push");
    // The result is ignored, so the push sound plays even when no face is shown.
    riddle::turnDial(row_, dial);
}

plat::Routine RiddleStage::onTap透明_ok(SceneObject*) {
    // The row is static data: the steps after the wait need nothing of the script.
    const riddle::RiddleStageData& row = row_;
    if (gamebase* b = base("the confirm button")) b->セリフ閉じる();
    // A wrong answer plays its sound and ends here with the dials and buttons untouched, so the
    // player can go on turning.
    if (!riddle::answerShown(row)) {
        GameEnv::se再生("false");
        co_return;
    }
    // Switched off before the wait, so the confirm button cannot start this sequence a second time
    // while it is pending.
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
    SceneObject::Find("透明_ok")->setアクティブ(false);
    SceneObject::Find("透明_問題up")->setアクティブ(false);
    co_await plat::wait_seconds(0.1);

    GameEnv::se再生("true");
    SceneObject::Find("seikai")->set表示可(true, false);
    // The dial zones go off once the answer is accepted, which keeps the solved faces in place.
    for (int k = 1; k <= row.dials && k <= riddle::kMaxDials; ++k)
        SceneObject::Find(riddle::dialZoneName(k))->setアクティブ(false);
    SceneObject::Find("透明_見る")->setアクティブ(true);
    SceneObject::Find("透明_見ない")->setアクティブ(true);
}

void RiddleStage::onTap透明_問題up(SceneObject*) {
    gamebase* b = base("the question close-up");
    if (!b) return;
    b->セリフ閉じる();
    if (auto* up = b->UpViews.get()) up->show("up_qest", false);
}

void RiddleStage::onTap透明_見る(SceneObject*) {
    gamebase* b = base("the answer close-up");
    if (!b) return;
    b->セリフ閉じる();
    // Closes the open close-up before the answer is shown.
    b->onTap閉じるボタン(nullptr);
    if (auto* up = b->UpViews.get()) up->show("up_answer", false);
    // The answer close-up is left only through 透明_閉じる3.
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
}

plat::Routine RiddleStage::onTap透明_見ない(SceneObject*) { return goOnToClearZone(基礎); }

plat::Routine RiddleStage::onTap透明_閉じる3(SceneObject*) { return goOnToClearZone(基礎); }

// Takes the shell as a weak parameter and uses no member of the script, so the steps after the
// wait do not depend on the script still existing. With the shell gone the closing is skipped, but
// the clear zone still comes on.
plat::Routine RiddleStage::goOnToClearZone(plat::Weak<gamebase> base) {
    if (gamebase* b = base.get()) {
        b->セリフ閉じる();
        b->onTap閉じるボタン(nullptr);
    }
    co_await plat::wait_seconds(0.5);
    SceneObject::Find("透明_オールクリア")->setアクティブ(true);
}

void RiddleStage::onTap透明_オールクリア(SceneObject*) {
    GameEnv::se再生("clear");
    gamebase* b = base("the clear");
    if (!b) return;
    // Of the rows in kRiddleStages, only st15 asks for the all-clear screen; the others show the
    // joint screen.
    if (row_.clear == riddle::ClearScreen::allClear) b->オールクリア表示();
    else b->ジョイント表示();
}

std::string RiddleStage::toString() const { return std::string(row_.className) + " (riddle stage " + std::string(row_.stage) + ")"; }
