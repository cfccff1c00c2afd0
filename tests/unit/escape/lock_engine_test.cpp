#include <gtest/gtest.h>

#include "tests/unit/escape/frame_fixture.h"

namespace {

using frametest::FrameStage;
using frametest::object;
namespace adv = frametest::adv;

escape::SequenceLock sequence(escape::PressNumber number, bool lastButtonBack) {
    return {.no = "21", .buttons = 2, .answer = {1, 2}, .key = "proc_21",
            .opening = {{"lid_21"}, {"itm_21"}, "透明_itm_21"},
            .counter = escape::stageField(&FrameStage::counter), .record = escape::stageField(&FrameStage::record),
            .pressNumber = number, .lastButtonBack = lastButtonBack, .extraZones = {{"透明_input_21_1_2"}, {}}};
}

const escape::DialLock kDial{.no = "22", .dials = 1, .faces = {0, 9, false, 1}, .answer = {"input_22_1_0"},
                             .key = "proc_22", .opening = {{"lid_22"}, {"itm_22"}, "透明_itm_22"}};

std::string sceneText() {
    std::string s;
    for (const char* n : {"閉じるボタン", "透明_lock_input_21", "透明_input_21_1", "透明_input_21_1_2", "透明_input_21_2",
                          "lid_21", "lid_22", "透明_lock_input_22", "透明_input_22_1", "透明_btn_input_22",
                          "透明_door_22"})
        s += object(n, true);
    for (const char* n : {"半透明_input_21_1", "半透明_input_21_2", "透明_err_red_21", "itm_21", "透明_itm_21", "itm_22",
                          "透明_itm_22", "透明_room_22"})
        s += object(n, false);
    for (int f = 0; f <= 9; ++f) s += object("input_22_1_" + std::to_string(f), f == 9);
    return s;
}

class LockEngine : public frametest::FrameFixture {
protected:
    void start(const escape::SequenceLock& lock) {
        lock_ = lock;
        tables_.sequenceLocks = std::span(&lock_, 1);
        tables_.dialLocks = std::span(&kDial, 1);
        startStage(tables_, sceneText());
    }

    // A tap on button k (or on one of its zones) at the current time.
    void press(int k) { (void)engine.startRoutine(stage_, stage_->press(lock_, k)); }
    static bool solved(const char* key) { return stored(key); }

    escape::StageTables tables_{.scene = "locks", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "", .rules = {}}};
    escape::SequenceLock lock_ = sequence(escape::PressNumber::atTap, true);
};

// When a press takes its number decides what two presses within one flash record.
TEST_F(LockEngine, PressNumberPolicyDecidesOverlappingPresses) {
    struct Case {
        const char* what;
        escape::PressNumber number;
        double gap;  // seconds between the two presses
        bool opens;
    };
    const Case cases[] = {
        {"at the tap: each press keeps its own slot", escape::PressNumber::atTap, 0.05, true},
        {"after the flash: both write the later count's slot", escape::PressNumber::afterFlash, 0.05, false},
        {"after the flash, presses apart", escape::PressNumber::afterFlash, 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start(sequence(c.number, true));
        stage_->sequenceOpener(lock_);
        press(1);
        engine.runSeconds(c.gap);
        press(2);
        engine.runSeconds(0.3);
        EXPECT_EQ(solved("proc_21"), c.opens);
        engine.runSeconds(3.5);
        EXPECT_EQ(shown("itm_21"), c.opens);
        EXPECT_EQ(on("透明_itm_21"), c.opens);
        EXPECT_EQ(shown("lid_21"), !c.opens);
        EXPECT_FALSE(shown("透明_err_red_21"));
        if (!c.opens) {
            EXPECT_EQ(stage_->counter, 0);
        }
        engine.scenes().unloadAll();
    }
}

TEST_F(LockEngine, TheLastPressGivesItsButtonBackOnlyWhereTheLockSaysSo) {
    struct Case {
        const char* what;
        bool back, offOnRight;
        bool lastOn, otherOn;  // the last button pressed and the other one, once the lock is right
    };
    const Case cases[] = {
        {"button back", true, false, true, true},
        {"button stays off", false, false, false, true},
        // A right answer switches every button off, the one whose press started the check too.
        {"every button off on a right answer", true, true, false, false},
        {"every button off, none given back", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto lock = sequence(escape::PressNumber::atTap, c.back);
        lock.buttonsOffOnRight = c.offOnRight;
        start(lock);
        press(1);
        engine.runSeconds(0.2);
        press(2);
        EXPECT_FALSE(on("透明_input_21_2"));
        engine.runSeconds(0.15);
        EXPECT_TRUE(solved("proc_21"));
        EXPECT_EQ(on("透明_input_21_2"), c.lastOn);
        EXPECT_EQ(on("透明_input_21_1"), c.otherOn);
        engine.scenes().unloadAll();
    }
}

TEST_F(LockEngine, AnExtraZoneStaysOnWhileItsButtonFlashes) {
    start(sequence(escape::PressNumber::atTap, true));
    press(1);
    EXPECT_FALSE(on("透明_input_21_1"));
    EXPECT_TRUE(on("透明_input_21_1_2"));
    EXPECT_TRUE(shown("半透明_input_21_1"));
    engine.runSeconds(0.15);
    EXPECT_TRUE(on("透明_input_21_1"));
    EXPECT_EQ(stage_->record[1], 1);
    // A wrong check switches every zone of every button off for its flash, the extra ones too.
    press(1);
    engine.runSeconds(0.12);
    EXPECT_FALSE(solved("proc_21"));
    EXPECT_TRUE(shown("透明_err_red_21"));
    EXPECT_FALSE(on("透明_input_21_1_2"));
    EXPECT_FALSE(on("透明_input_21_2"));
    engine.runSeconds(0.15);
    EXPECT_TRUE(on("透明_input_21_1_2"));
    EXPECT_TRUE(on("透明_input_21_2"));
    EXPECT_FALSE(shown("透明_err_red_21"));
}

// Presses beyond the record's last slot write nothing and start no check.
TEST_F(LockEngine, PressesBeyondTheRecordAreRefused) {
    start(sequence(escape::PressNumber::atTap, true));
    stage_->counter = escape::kPressSlots - 1;
    press(2);
    engine.runSeconds(0.15);
    EXPECT_EQ(stage_->counter, escape::kPressSlots);
    for (int v : stage_->record) EXPECT_EQ(v, 0);
    EXPECT_TRUE(on("透明_input_21_2"));
    EXPECT_FALSE(shown("透明_err_red_21"));
}

TEST_F(LockEngine, ADialTurnsInScanOrderAndTheConfirmOpensAfterItsWaits) {
    start(sequence(escape::PressNumber::atTap, true));
    stage_->dialTap(kDial, 1);
    EXPECT_FALSE(shown("input_22_1_9"));
    EXPECT_TRUE(shown("input_22_1_0"));
    (void)engine.startRoutine(stage_, stage_->confirm(kDial));
    EXPECT_TRUE(solved("proc_22"));
    EXPECT_FALSE(on("透明_btn_input_22"));
    EXPECT_FALSE(on("透明_lock_input_22"));
    engine.runSeconds(2.5);
    EXPECT_TRUE(shown("lid_22"));
    engine.runSeconds(0.2);
    EXPECT_FALSE(shown("lid_22"));
    EXPECT_TRUE(shown("itm_22"));
    EXPECT_FALSE(on("透明_itm_22"));
    engine.runSeconds(0.6);
    EXPECT_TRUE(on("透明_itm_22"));
    EXPECT_TRUE(on("閉じるボタン"));
}

// A lock behind a door: the zone that leads to it goes off with the opener, and the close button
// stays off through the opening until the after-steps open the room.
TEST_F(LockEngine, ALockCanTakeItsDoorZoneAndLeaveTheCloseButtonToItsAfterSteps) {
    start(sequence(escape::PressNumber::atTap, true));
    escape::DialLock door = kDial;
    door.opening = {{"lid_22"}, {}, "", false};
    door.alsoOff = {"透明_door_22"};
    door.after = "0.5 s; on 透明_room_22; on 閉じるボタン";
    stage_->dialTap(door, 1);
    (void)engine.startRoutine(stage_, stage_->confirm(door));
    EXPECT_FALSE(on("透明_door_22"));
    EXPECT_FALSE(on("閉じるボタン"));
    engine.runSeconds(3.3);
    EXPECT_FALSE(shown("lid_22"));
    EXPECT_FALSE(on("閉じるボタン"));
    EXPECT_FALSE(on("透明_room_22"));
    engine.runSeconds(0.6);
    EXPECT_TRUE(on("透明_room_22"));
    EXPECT_TRUE(on("閉じるボタン"));
}

// Two presses within one flash both take the last number after it: the first solves the lock,
// and the second must not check again (a wrong second check would set the count back and flash
// the error over the solved lock).
TEST_F(LockEngine, OnlyOneCheckRunsWhereTheLockSaysSo) {
    for (bool one : {true, false}) {
        SCOPED_TRACE(one ? "one check at a time" : "every last press checks");
        auto lock = sequence(escape::PressNumber::afterFlash, true);
        lock.oneCheckAtATime = one;
        start(lock);
        stage_->record[1] = 1;  // left by an earlier try
        stage_->counter = 0;
        press(2);
        engine.runSeconds(0.05);
        press(1);
        engine.runSeconds(0.08);
        EXPECT_TRUE(solved("proc_21"));
        EXPECT_TRUE(stage_->checking(lock_));
        engine.runSeconds(0.1);
        EXPECT_EQ(stage_->counter, one ? 2 : 0);
        engine.runSeconds(3.5);
        EXPECT_FALSE(stage_->checking(lock_));
        EXPECT_TRUE(on("透明_itm_21"));
        engine.scenes().unloadAll();
    }
}

}  // namespace
