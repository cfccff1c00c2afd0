#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/ui.h"
#include "tests/unit/escape/frame_fixture.h"

// What a lock's view shows of the presses entered so far: button, arrow and toggle locks write
// it into their view's text, one symbol a press as the player sees the button, and clear it
// where the lock starts over.
namespace {

using frametest::FrameStage;
using frametest::object;
namespace adv = frametest::adv;

escape::SequenceLock sequence() {
    return {.no = "21", .buttons = 3, .answer = {1, 2, 3}, .key = "proc_21",
            .opening = {{"lid_21"}, {"itm_21"}, "透明_itm_21"},
            .counter = escape::stageField(&FrameStage::counter), .record = escape::stageField(&FrameStage::record)};
}

constexpr escape::LockNames kCellNames{"input_c", "透明_input_c", "", "", "btn_c", "透明_cell_{k}", "cell_{k}", ""};
const escape::ToggleLock kToggle{.no = "c", .cells = 4, .on = {1, 4}, .key = "proc_c",
                                 .opening = {{"lid_c"}, {"itm_c"}, "透明_itm_c"}, .names = &kCellNames};

escape::ArrowLock arrowLock() {
    return {.entry = "透明_hole", .enter = "", .view = "room42", .buttons = {"透明_左", "透明_右"},
            .arrows = {"arrow_left", "arrow_right"}, .pressPicture = "arrow_base", .pressWait = 0.1,
            .answer = {2, 1, 2}, .counter = escape::stageField(&FrameStage::counter),
            .record = escape::stageField(&FrameStage::record), .right = "", .wrong = ""};
}

std::string sceneText() {
    // What the buttons show: an icon over a caption, a caption, a label, nothing at all.
    std::string s = "  node 透明_input_21_1\n    SceneObject\n    Look caption=\"白い石\" icon=⚪\n"
                    "  node 透明_input_21_2\n    SceneObject\n    node 透明_input_21_2_label\n      Text text=右\n"
                    "  node 透明_input_21_3\n    SceneObject\n"
                    "  node 透明_左\n    SceneObject\n    Look caption=左\n";
    for (const char* n : {"閉じるボタン", "透明_lock_input_21", "lid_21", "透明_input_c", "btn_c", "透明_cell_1",
                          "透明_cell_2", "透明_cell_3", "透明_cell_4", "lid_c", "透明_hole", "透明_右"})
        s += object(n, true);
    for (const char* n : {"半透明_input_21_1", "半透明_input_21_2", "半透明_input_21_3", "透明_err_red_21", "itm_21",
                          "透明_itm_21", "cell_1", "cell_2", "cell_3", "cell_4", "itm_c", "透明_itm_c", "arrow_left",
                          "arrow_right", "arrow_base"})
        s += object(n, false);
    for (const char* n : {"lock_input_21_entered", "input_c_entered", "room42_entered"}) s += "  node " + std::string(n) + "\n    Text\n";
    return s;
}

class LockEntries : public frametest::FrameFixture {
protected:
    void SetUp() override {
        arrows_ = arrowLock();
        tables_.sequenceLocks = std::span(&sequence_, 1);
        tables_.toggleLocks = std::span(&kToggle, 1);
        tables_.arrowLocks = std::span(&arrows_, 1);
        startStage(tables_, sceneText());
    }
    std::string text(const std::string& name) {
        plat::Node* n = requireNode(name);
        return n->getComponent<plat::Text>()->text;
    }
    void pressButton(int k) {
        (void)engine.startRoutine(stage_, stage_->press(sequence_, k));
        engine.runSeconds(0.3);
    }
    void pressArrow(int k) {
        (void)engine.startRoutine(stage_, stage_->arrowPress(arrows_, k));
        engine.runSeconds(0.5);
    }

    escape::StageTables tables_{.scene = "locks", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "", .rules = {}}};
    escape::SequenceLock sequence_ = sequence();
    escape::ArrowLock arrows_;
};

TEST_F(LockEntries, AButtonLockShowsItsPressesUntilItStartsOver) {
    const std::string entered = "lock_input_21_entered";
    EXPECT_EQ(text(entered), "");
    stage_->sequenceOpener(sequence_);
    pressButton(1);
    EXPECT_EQ(text(entered), "入力：⚪（1）");
    pressButton(2);
    EXPECT_EQ(text(entered), "入力：⚪ 右（2）");
    // A wrong third press: the check starts the lock over, and so does its line.
    pressButton(2);
    EXPECT_EQ(stage_->counter, 0);
    EXPECT_EQ(text(entered), "");
    EXPECT_FALSE(stored("proc_21"));
    pressButton(3);
    EXPECT_EQ(text(entered), "入力：3（1）");
    // Opened again, the lock starts over.
    stage_->sequenceOpener(sequence_);
    EXPECT_EQ(text(entered), "");
    // A count set back elsewhere drops the presses past it at the next press.
    pressButton(1);
    pressButton(2);
    stage_->counter = 1;
    pressButton(3);
    EXPECT_EQ(text(entered), "入力：⚪ 3（2）");
}

TEST_F(LockEntries, AnArrowLockShowsItsChoicesUntilItStartsOver) {
    const std::string entered = "room42_entered";
    stage_->counter = 2;
    stage_->arrowEntry(arrows_);
    EXPECT_EQ(text(entered), "");
    pressArrow(2);
    pressArrow(1);
    EXPECT_EQ(text(entered), "入力：2 左（2）");
    pressArrow(1);  // wrong
    EXPECT_EQ(stage_->counter, 0);
    EXPECT_EQ(text(entered), "");
}

TEST_F(LockEntries, AToggleLockShowsTheCellsOnInTheirOrder) {
    const std::string entered = "input_c_entered";
    stage_->toggleTap(kToggle, 4);
    stage_->toggleTap(kToggle, 1);
    EXPECT_EQ(text(entered), "入力：1 4（2）");
    stage_->toggleTap(kToggle, 4);
    EXPECT_EQ(text(entered), "入力：1（1）");
    stage_->toggleTap(kToggle, 1);
    EXPECT_EQ(text(entered), "");
}

// A long entry keeps the latest presses in the line, and says how many there are.
TEST(LockEntryLine, ShowsTheLatestPressesAndTheirCount) {
    struct Case {
        int presses;
        std::string line;
    };
    const Case cases[] = {
        {0, ""},
        {1, "入力：a（1）"},
        {12, "入力：a b c d e f g h i j k l（12）"},
        {14, "入力：… c d e f g h i j k l m n（14）"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> symbols;
        for (int i = 0; i < c.presses; ++i) symbols.push_back(std::string(1, static_cast<char>('a' + i)));
        EXPECT_EQ(escape::enteredLine(symbols), c.line) << c.presses;
    }
}

}  // namespace
