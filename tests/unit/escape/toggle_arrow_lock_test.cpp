#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "stages/escape/scene_needs.h"
#include "tests/unit/escape/frame_fixture.h"

// The toggle lock (cells a tap shows or hides, one confirm for the whole pattern) and the arrow
// lock (presses that play in turn, the last one deciding).
namespace {

using frametest::FrameStage;
using frametest::object;
namespace adv = frametest::adv;

constexpr escape::LockNames kCellNames{"input_c", "透明_input_c", "", "", "btn_c", "透明_cell_{k}", "cell_{k}", ""};
const escape::ToggleLock kToggle{.no = "c",
                                 .cells = 4,
                                 .on = {1, 4},
                                 .key = "proc_c",
                                 .opening = {{"lid_c"}, {"itm_c"}, "透明_itm_c"},
                                 .names = &kCellNames,
                                 .waits = {1.5, 1.3, 0.5}};

escape::ArrowLock arrowLock() {
    return {.entry = "透明_hole",
            .enter = "+entered",
            .view = "room42",
            .buttons = {"透明_左", "透明_右"},
            .arrows = {"arrow_left", "arrow_right"},
            .pressPicture = "arrow_base",
            .pressWait = 0.5,
            .answer = {2, 1, 2},
            .counter = escape::stageField(&FrameStage::counter),
            .record = escape::stageField(&FrameStage::record),
            .right = "1 s; +right",
            .wrong = "off 透明_右; off 透明_左; 1 s; +wrong; gameover 透明_over"};
}

std::string sceneText() {
    std::string s;
    for (const char* n : {"閉じるボタン", "透明_input_c", "btn_c", "透明_cell_1", "透明_cell_2", "透明_cell_3", "透明_cell_4",
                          "lid_c", "透明_hole", "透明_左", "透明_右"})
        s += object(n, true);
    for (const char* n : {"cell_1", "cell_2", "cell_3", "cell_4", "itm_c", "透明_itm_c", "entered", "arrow_left",
                          "arrow_right", "arrow_base", "right", "wrong", "透明_over"})
        s += object(n, false);
    return s;
}

class ToggleArrowLocks : public frametest::FrameFixture {
protected:
    void SetUp() override {
        arrows_ = arrowLock();
        tables_.toggleLocks = std::span(&kToggle, 1);
        tables_.arrowLocks = std::span(&arrows_, 1);
        startStage(tables_, sceneText());
    }
    void confirm() { (void)engine.startRoutine(stage_, stage_->confirm(kToggle)); }
    void press(int k) { (void)engine.startRoutine(stage_, stage_->arrowPress(arrows_, k)); }

    escape::StageTables tables_{.scene = "locks", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "", .rules = {}}};
    escape::ArrowLock arrows_;
};

// Only the cells' visibility counts, not the taps that made it.
TEST_F(ToggleArrowLocks, ThePatternAloneOpensTheToggleLock) {
    struct Case {
        const char* what;
        std::vector<int> taps;
        bool opens;
    };
    const Case cases[] = {
        {"nothing lit", {}, false},
        {"one cell missing", {1}, false},
        {"one cell too many", {1, 4, 2}, false},
        {"a cell tapped twice is as before", {1, 3, 3, 4}, true},
        {"the right cells in any order", {4, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 4; ++k) adv::SceneObject::Find("cell_" + std::to_string(k))->set表示可(false, false);
        for (int k : c.taps) stage_->toggleTap(kToggle, k);
        confirm();
        EXPECT_EQ(stored("proc_c"), c.opens);
        EXPECT_EQ(on("btn_c"), !c.opens);
        if (c.opens) break;
        // A wrong pattern changes nothing: the cells stay as they were.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(shown(("cell_" + std::to_string(k)).c_str()), std::count(c.taps.begin(), c.taps.end(), k) % 2 == 1);
    }
}

// The right pattern switches the confirm, the opener and the close button off at the tap; the lid
// goes after the row's first two waits and the item zone comes 0.5 s later.
TEST_F(ToggleArrowLocks, TheToggleLockOpensAfterItsOwnWaits) {
    stage_->toggleTap(kToggle, 1);
    stage_->toggleTap(kToggle, 4);
    confirm();
    EXPECT_FALSE(on("btn_c"));
    EXPECT_FALSE(on("透明_input_c"));
    EXPECT_FALSE(on("閉じるボタン"));
    engine.runSeconds(2.7);
    EXPECT_TRUE(shown("lid_c"));
    engine.runSeconds(0.2);
    EXPECT_FALSE(shown("lid_c"));
    EXPECT_TRUE(shown("itm_c"));
    EXPECT_FALSE(on("透明_itm_c"));
    engine.runSeconds(0.5);
    EXPECT_TRUE(on("透明_itm_c"));
    EXPECT_TRUE(on("閉じるボタン"));
    // A cell tapped after the lock opened only flips.
    stage_->toggleTap(kToggle, 2);
    EXPECT_TRUE(shown("cell_2"));
}

// Both arrows are off through a press's animation, so presses cannot overlap; the entry starts
// the count again.
TEST_F(ToggleArrowLocks, ArrowPressesPlayInTurnAndTheEntryRestartsTheCount) {
    stage_->counter = 5;
    stage_->arrowEntry(arrows_);
    EXPECT_EQ(stage_->counter, 0);
    EXPECT_TRUE(shown("entered"));
    press(2);
    EXPECT_EQ(stage_->counter, 1);
    EXPECT_FALSE(on("透明_左"));
    EXPECT_FALSE(on("透明_右"));
    engine.runSeconds(0.6);
    EXPECT_TRUE(shown("arrow_base"));
    EXPECT_FALSE(shown("arrow_right"));
    engine.runSeconds(0.5);
    EXPECT_TRUE(shown("arrow_right"));
    EXPECT_FALSE(on("透明_右"));
    engine.runSeconds(0.5);
    EXPECT_FALSE(shown("arrow_base"));
    EXPECT_FALSE(shown("arrow_right"));
    EXPECT_TRUE(on("透明_左"));
    EXPECT_TRUE(on("透明_右"));
    EXPECT_EQ(stage_->record[1], 2);
}

// The press that makes the answer's length decides and leaves both arrows off either way; a
// wrong sequence sets the count back and runs the lock's wrong steps.
TEST_F(ToggleArrowLocks, TheLastArrowPressDecides) {
    struct Case {
        const char* what;
        std::vector<int> presses;
        bool right;
    };
    const Case cases[] = {
        {"right", {2, 1, 2}, true},
        {"wrong last press", {2, 1, 1}, false},
        {"wrong first press", {1, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* n : {"right", "wrong"}) adv::SceneObject::Find(n)->set表示可(false, false);
        adv::SceneObject::Find("透明_over")->setアクティブ(false);
        stage_->arrowEntry(arrows_);
        for (int b : c.presses) {
            press(b);
            engine.runSeconds(1.6);
        }
        EXPECT_FALSE(on("透明_左"));
        EXPECT_FALSE(on("透明_右"));
        EXPECT_EQ(stage_->counter, c.right ? 3 : 0);
        engine.runSeconds(1.1);
        EXPECT_EQ(shown("right"), c.right);
        EXPECT_EQ(shown("wrong"), !c.right);
        EXPECT_EQ(on("透明_over"), !c.right);
        adv::SceneObject::Find("透明_左")->setアクティブ(true);
        adv::SceneObject::Find("透明_右")->setアクティブ(true);
    }
}

// A zone under a lid that the replay only switches off is loaded off once the tables say a
// handler reveals it; otherwise the replay's first switch decides.
TEST(SceneNeedsRevealed, ARevealedZoneStartsOff) {
    const escape::ReplayRule rules[] = {{"itm_a", "off 透明_a_itm; off 透明_b_itm"}};
    const escape::StepRow rows[] = {{"透明_lid", "-lid; 0.5 s; on 透明_a_itm; on 透明_b_itm"}};
    const char* const revealed[] = {"透明_a_itm"};
    const escape::StageTables t{.scene = "needs", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "", .rules = rules}, .stepRows = rows,
                                .revealed = revealed};
    std::map<std::string, bool> tappable;
    for (const auto& n : escape::sceneNeeds(t))
        if (n.tappable) tappable[n.name] = *n.tappable;
    EXPECT_FALSE(tappable.at("透明_a_itm"));
    EXPECT_TRUE(tappable.at("透明_b_itm"));
}

}  // namespace
