#include <gtest/gtest.h>

#include <map>
#include <string>

#include "stages/escape/stage.h"
#include "stages/escape/steps.h"
#include "stages/st5/tables.h"
#include "tests/unit/escape/expect_bindings.h"
#include "tests/unit/escape/hint_ids.h"
#include "tests/unit/escape/lock_answers.h"

namespace {

using escape::Step;

// Every zone and button of the stage, each bound once, with whether its handler waits.
TEST(St5Tables, BindsEveryZoneOnceWithItsKind) {
    const char* const waiting[] = {
        "透明_ex1_door", "透明_ex1_box", "透明_ex1_bucket", "透明_ex3_hole", "透明_ex5_ball", "透明_ex2_door",
        "透明_ex02_room_lef_box_open", "透明_ex04_goal_ue", "透明_ex04_goal_ue2", "透明_ex5_pcroom",
        "透明_ex02_gomi_入れる", "透明_ex02_gomi_開ける", "btn_input_ex1", "btn_input_ex3", "btn_input_ex2",
        "透明_ex06_car_パンク", "透明_ex4_frisbee", "透明_ex3_フリスビー", "透明_ex3_フリスビー２", "透明_バケツにお金入れる",
        "透明_ex03_hole_開ける", "透明_ex42_左", "透明_ex42_右",
    };
    std::vector<std::string> plain = {
        "透明_input_ex01", "移動_ex_01_左", "移動_ex_02_右", "移動_ex_03_左", "移動_ex_03_右", "移動_ex_04_左",
        "移動_ex_04_右", "移動_ex_05_左", "移動_ex_05_右", "移動_ex_06_左", "透明_ex02_room_1", "透明_ex02_room_2",
        "透明_input_ex02", "透明_input_ex03", "透明_ex02_room_lef", "透明_ex02_room_lef_box_item", "透明_ex2_gomi",
        "透明_ex4_wall", "透明_ex4_goal", "透明_ex04_goal_sita", "透明_ex05_pcroom_pc", "透明_ex05_pcroom_box",
        "透明_ex01_box_取る", "透明_ex6_futa", "透明_ex06_car", "透明_ex6_パトカー", "透明_ex05_ball_itm",
        "透明_ex04_frisbee_itm", "透明_ゲームオーバー１", "透明_ゲームオーバー１２", "透明_ゲームオーバー１３",
        "透明_ゲームオーバー２", "透明_ゲームオーバー３", "透明_ゲームオーバー５１", "透明_ゲームオーバー５２",
        "透明_ゲームオーバー８", "透明_ex05_pcroom_box_itm", "透明_ex02_room_rig_itm", "透明_ex6_パトカー_ヒント",
        "透明_ex03_hole_入る", "HELPTESTボタン", "透明_オールクリア",
    };
    for (int d = 1; d <= 3; ++d) plain.push_back("透明_lock_l_" + std::to_string(d));
    for (int k = 1; k <= 16; ++k) plain.push_back("透明_lock_c_" + std::to_string(k));
    for (int d = 1; d <= 16; ++d) plain.push_back("透明_lock_o_" + std::to_string(d));
    std::map<std::string, bool> expected;
    for (const std::string& n : plain) expected[n] = false;
    for (const char* n : waiting) expected[n] = true;
    ASSERT_EQ(expected.size(), 100u);

    frametest::expectBindings(st5tables::tables(), expected);
}

// The seconds a list waits before it reaches a step of kind `k` named `name`, through branches.
std::optional<double> secondsTo(const escape::Steps& steps, Step::Kind k, const std::string& name, double from = 0) {
    double t = from;
    for (const Step& s : steps) {
        if (s.kind == k && s.name == name) return t;
        if (s.kind == Step::Wait) t += s.seconds;
        for (const escape::Steps* branch : {&s.then, &s.otherwise})
            if (auto found = secondsTo(*branch, k, name, t)) return found;
    }
    return std::nullopt;
}

// The key steps that follow the game-over step, in the list that holds it.
std::string afterGameOver(const escape::Steps& steps) {
    std::string out;
    bool after = false;
    for (const Step& s : steps) {
        if (after && (s.kind == Step::Set || s.kind == Step::Unset))
            out += (out.empty() ? "" : "; ") + std::string(s.kind == Step::Set ? "set " : "unset ") + s.name;
        if (s.kind == Step::GameOver) after = true;
        for (const escape::Steps* branch : {&s.then, &s.otherwise})
            if (std::string inner = afterGameOver(*branch); !inner.empty()) return inner;
    }
    return out;
}

// Each trap's fatal branch: its close-up with the close button off at the tap, the game-over zone
// 3.6 s later, then its area's restart keys; a game over in a later area writes the earlier
// areas' keys false, so the latest game over picks the restart view.
TEST(St5Tables, GuardTrapsRunToTheirGameOverAndWriteTheirArea) {
    const std::map<std::string, std::string> keys = {
        {"ex01", "set ex1_err"},
        {"ex02", "unset ex1_err; set ex2_err"},
        {"ex03", "unset ex1_err; unset ex2_err; set ex3_err"},
        {"ex05", "unset ex1_err; unset ex2_err; unset ex3_err; set ex5_err"},
    };
    for (const auto& g : st5tables::guards()) {
        const std::string text = st5tables::guardSteps(g);
        const auto p = escape::parse(text);
        ASSERT_EQ(p.error, "") << g.zone;
        EXPECT_EQ(secondsTo(p.steps, Step::Off, "閉じるボタン"), 0.0) << g.zone;
        EXPECT_NEAR(secondsTo(p.steps, Step::GameOver, g.gameOver).value_or(-1), 3.6, 1e-9) << g.zone;
        EXPECT_EQ(afterGameOver(p.steps), keys.at(g.area)) << g.zone;
    }
    EXPECT_EQ(st5tables::restartSteps("ex04"), "");
}

// The answers as the design gives them: the faces of dials 1, 2, ..., the cells that must be on
// and the arrows of presses 1, 2, ... (1 left, 2 right).
TEST(St5Tables, EachLockWantsItsDesignedAnswer) {
    frametest::expectAnswers(st5tables::tables(), {
                                                      {"l", {2, 6, 8}},
                                                      {"o", {6, 2, 5, 6, 3, 1, 1, 4, 6, 1, 1, 6, 3, 5, 2, 4}},
                                                      {"c", {1, 2, 4, 7, 8, 9, 10, 13, 15, 16}},
                                                      {"ex42", {2, 2, 1, 2, 1, 1, 1, 2}},
                                                  });
}

// The lock names that do not follow the stage's patterns.
TEST(St5Tables, LockNamesOfTheirOwn) {
    const auto& t = st5tables::tables();
    ASSERT_EQ(t.toggleLocks.size(), 1u);
    ASSERT_EQ(t.dialLocks.size(), 2u);
    EXPECT_EQ(escape::cellZone(t.toggleLocks[0], 16), "透明_lock_c_16");
    EXPECT_EQ(escape::cellPicture(t.toggleLocks[0], 3), "lock_c_3");
    EXPECT_EQ(escape::lockOpener(t.dialLocks[1]), "透明_input_ex03");
    EXPECT_EQ(escape::confirmButton(t.dialLocks[1]), "btn_input_ex3");
}

// The clear zone shows the all-clear screen with the stage's music still playing.
TEST(St5Tables, TheClearLeavesTheMusicPlaying) {
    const escape::StepRow* clear = nullptr;
    for (const auto& r : st5tables::tables().stepRows)
        if (std::string_view(r.zone) == "透明_オールクリア") clear = &r;
    ASSERT_NE(clear, nullptr);
    bool stops = false, allClear = false;
    escape::forEachStep(escape::parse(clear->steps).steps, [&](const Step& s) {
        stops |= s.kind == Step::StopMusic;
        allClear |= s.kind == Step::Screen && s.name == "allclear";
    });
    EXPECT_FALSE(stops);
    EXPECT_TRUE(allClear);
}

// Every hint update of the stage offers all three levels, and each id has them in the hint document.
TEST(St5Tables, HintIdsOfferAllThreeLevels) {
    const std::map<std::string, bool> ids = frametest::hintIds(st5tables::tables());
    const std::map<std::string, bool> expected = {
        {"6001", true}, {"6002", true}, {"6003", true}, {"6004", true}, {"6005", true}};
    EXPECT_EQ(ids, expected);
    frametest::expectHintLevels(ids);
}

}  // namespace
