#include <gtest/gtest.h>

#include "stages/st4/st4.h"
#include "stages/st4/tables.h"
#include "tests/unit/escape/frame_fixture.h"

// The valve lock of stage 4 on its own scene objects, without the shell.
namespace {

using frametest::object;

class Valve : public st4 {
public:
    void awake() override {}
};

class ValveLock : public frametest::FrameFixture {
protected:
    void SetUp() override {
        std::string s;
        for (const char* n : {"閉じるボタン", "透明_lock_10", "透明_lock_10_1", "透明_lock_10_2", "透明_14_cen_パイプ",
                              "14_room_pipe_cl", "lock_10_1"})
            s += object(n, true);
        for (const char* n : {"lock_10_2", "lock_10_3", "lock_10_4", "lock_10_5", "14_room_pipe_ani00",
                              "14_room_pipe_ani01", "14_room_pipe_ani02", "14_room_pipe_ani03"})
            s += object(n, false);
        valve_ = stageNode(s)->addComponent<Valve>();
        valve_->onTap透明_lock_10(nullptr);
    }

    void turn(int direction) {
        if (direction == 1) valve_->onTap透明_lock_10_1(nullptr);
        else valve_->onTap透明_lock_10_2(nullptr);
    }
    void turns(const std::vector<int>& directions) {
        for (int d : directions) turn(d);
    }
    int shownPositions() const {
        int n = 0;
        for (const char* p : st4tables::valve().positions) n += shown(p) ? 1 : 0;
        return n;
    }

    Valve* valve_ = nullptr;
};

// A turn moves one position and is counted; a turn against a stop neither moves nor counts.
TEST_F(ValveLock, TurnsStopAtBothEnds) {
    struct Case {
        const char* what;
        std::vector<int> turns;
        int position;
        int counted;
    };
    const Case cases[] = {
        {"down at the lower stop", {1}, 1, 0},
        {"up and down again", {2, 1}, 1, 2},
        {"up to the upper stop and once more", {2, 2, 2, 2, 2}, 5, 4},
        {"a stop in the middle of an entry", {2, 1, 1, 2}, 2, 3},
    };
    for (const Case& c : cases) {
        valve_->onTap透明_lock_10(nullptr);
        turns(c.turns);
        EXPECT_EQ(valve_->valvePosition(), c.position) << c.what;
        EXPECT_EQ(shownPositions(), 1) << c.what;
        EXPECT_EQ(valve_->safe入力テキスト0, c.counted) << c.what;
    }
}

// The right entry after a wrong one, with a turn while the valve goes back in between.
TEST_F(ValveLock, TurnsWhileTheValveGoesBackAreDropped) {
    const std::vector<int> right = st4tables::valve().answer;
    std::vector<int> wrong = right;
    wrong.back() = 2;
    turns(wrong);
    EXPECT_EQ(valve_->safe入力テキスト0, 0);
    turn(1);  // during the wait: the valve moves, then goes back with the count
    engine.runSeconds(0.5);
    EXPECT_EQ(valve_->valvePosition(), 1);
    EXPECT_EQ(valve_->safe入力テキスト0, 0);
    turns(right);
    EXPECT_TRUE(stored("proc_54_入力成功"));
    EXPECT_FALSE(on("透明_14_cen_パイプ"));
}

// Turns after a right entry go on counting past the record's end; they write nothing outside it
// and the valve keeps showing one position.
TEST_F(ValveLock, TheRecordHoldsEightyNineTurns) {
    turns(st4tables::valve().answer);
    ASSERT_TRUE(stored("proc_54_入力成功"));
    for (int i = 0; i < 100; ++i) turn(i % 2 == 0 ? 2 : 1);
    EXPECT_EQ(valve_->safe入力テキスト0, 114);
    EXPECT_EQ(shownPositions(), 1);
    EXPECT_EQ(valve_->safe配列[0], 0);
    EXPECT_EQ(valve_->safe配列[15], 2);
    EXPECT_EQ(valve_->safe配列[88], 1);
    EXPECT_EQ(valve_->safe配列[89], 2);
}

}  // namespace
