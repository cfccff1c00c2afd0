#include <gtest/gtest.h>

#include <map>
#include <set>

#include "stages/escape/stage.h"
#include "stages/escape/steps.h"
#include "stages/st3/st3.h"
#include "stages/st3/tables.h"
#include "tests/unit/escape/expect_bindings.h"

namespace {

using escape::Step;

// Every zone and button of the stage, each bound once, with whether its handler waits.
TEST(St3Tables, BindsEveryZoneOnceWithItsKind) {
    const char* const plain[] = {
        "移動_ex_01_左", "移動_ex_01_右", "移動_ex_02_右", "移動_ex_03_左", "移動_ex_04_左", "移動_ex_04_右",
        "移動_ex_04_下", "移動_ex_05_左", "移動_ex_06_右", "移動_ex_07_下", "HELPTESTボタン", "透明_ex01_box_itm_2",
        "透明_ex_02_room_1", "透明_ex_02_room_2", "透明_ex_02_room_3", "透明_ex_02_room_tansu_left_itm",
        "透明_ex_02_room_tansu_right_1", "透明_ex_02_room_tansu_right_3", "透明_ex_02_room_tansu_right_4",
        "透明_lock_input_08_ex", "透明_input_08_1", "透明_input_08_2", "透明_input_08_3", "透明_input_08_4",
        "透明_input_08_5", "透明_ex03_手裏剣の木", "透明_ex03_tree", "透明_ex_03_cannon_itm", "透明_ex03_シーソー",
        "透明_ex03_右柵", "透明_ex03_right_1", "透明_ex03_right_2", "透明_ex03_right_3", "透明_ex03_right_4",
        "透明_ex04_忍者_1_2", "透明_ex_04_bomb_2", "透明_ex05_影", "透明_ex_05_dog_s_ani03", "透明_ex06_馬_2",
        "透明_ex_06_uma_itm", "透明_ex06_門_2", "透明_ex07_天下", "透明_ex07_room", "透明_ex_07_room_hint",
        "透明_ex_07_room_box", "透明_ex_07_room_box_2", "透明_ex_07_room_box_3", "透明_ex_07_room_box_6",
        "透明_ex_07_room_box_itm", "透明_lock_input_07_ex", "透明_input_07_1", "透明_input_07_2", "透明_input_07_3",
        "透明_input_07_4", "透明_オールクリア", "透明_ゲームオーバー_1", "透明_ゲームオーバー_2", "透明_ゲームオーバー_3",
        "透明_ゲームオーバー_4", "透明_ゲームオーバー_5", "透明_ゲームオーバー_6", "透明_ゲームオーバー_7",
        "透明_ゲームオーバー_8", "透明_ゲームオーバー_9", "透明_ゲームオーバー_11", "透明_ゲームオーバー_15",
    };
    const char* const waiting[] = {
        "透明_ex01_box", "透明_ex01_gate", "透明_ex01_ninja", "透明_ex01_box_open", "透明_ex01_box_itm_1",
        "透明_ex02_ninja", "透明_ex02_mon", "透明_ex02_mon_2", "透明_ex02_左のつぼ", "透明_ex02_左のつぼ_2",
        "透明_ex02_木の上のつぼ", "透明_ex_02_room_tansu_right_2", "btn_input_08", "透明_input_12_1", "透明_input_12_2",
        "透明_ex03_up_key", "透明_ex_03_cannon_itm_2", "透明_ex_03_cannon_itm_3", "透明_ex04_忍者_1", "透明_ex04_忍者_2",
        "透明_ex_04_bomb_1", "透明_ex05_忍者", "透明_ex05_子犬", "透明_ex05_門", "透明_ex05_ツボ", "透明_ex_05_kage_置く",
        "透明_ex_05_dog_s_ani02", "透明_ex_05_dog_s_ani04", "透明_ex05_影_2", "透明_ex06_忍者_1", "透明_ex06_馬",
        "透明_ex06_門", "透明_ex_07_room_box_4", "btn_input_07", "透明_ex42_左", "透明_ex42_右",
    };
    std::map<std::string, bool> expected;
    for (const char* n : plain) expected[n] = false;
    for (const char* n : waiting) expected[n] = true;
    ASSERT_EQ(expected.size(), 102u);

    frametest::expectBindings(st3tables::tables(), expected);
}

TEST(St3Tables, EveryTextOfStepsReads) {
    for (const auto& t : escape::stepTexts(st3tables::tables()))
        EXPECT_EQ(escape::parse(t.text).error, "") << t.where;
    const auto& e = st3tables::lockE();
    EXPECT_EQ(escape::parse(e.right).error, "");
    EXPECT_EQ(escape::parse(e.wrong).error, "");
}

// Lock k's flashes are lettered, its other parts numbered.
TEST(St3Tables, LockKNames) {
    const auto& k = st3tables::tables().sequenceLocks[0];
    EXPECT_EQ(escape::lockView(k), "lock_input_12_ex");
    EXPECT_EQ(escape::lockOpener(k), "透明_ex_02_room_tansu_right_3");
    EXPECT_EQ(escape::sequenceButton(k, 2), "透明_input_12_2");
    EXPECT_EQ(escape::pressFlash(k, 1), "input_12_a");
    EXPECT_EQ(escape::pressFlash(k, 2), "input_12_b");
    EXPECT_EQ(escape::errorFlash(k), "透明_err_red_12");
    const auto& d = st3tables::tables().dialLocks[0];
    EXPECT_EQ(escape::lockView(d), "lock_input_08_ex");
    EXPECT_EQ(escape::confirmButton(d), "btn_input_08");
    EXPECT_EQ(escape::dialFace(d, 5, 4), "input_08_5_4");
}

// The first list a step of kind `k` named `name` appears in, searched through the branches.
const escape::Steps* listWith(const escape::Steps& steps, Step::Kind k, const std::string& name) {
    for (const Step& s : steps) {
        if (s.kind == k && s.name == name) return &steps;
        for (const escape::Steps* branch : {&s.then, &s.otherwise})
            if (const escape::Steps* found = listWith(*branch, k, name)) return found;
    }
    return nullptr;
}

// The steps of `list` after the step of kind `k` named `name`, up to the next wait.
std::vector<std::string> sameMoment(const escape::Steps& list, Step::Kind k, const std::string& name) {
    std::vector<std::string> out;
    bool after = false;
    for (const Step& s : list) {
        if (after && s.kind == Step::Wait) break;
        if (after) out.push_back((s.kind == Step::Off ? "off " : s.kind == Step::On ? "on " : "? ") + s.name);
        if (s.kind == k && s.name == name) after = true;
    }
    return out;
}

// Every attack keeps the close button off, also when it replaces a spot's close-up, and ends
// with its game-over zone and its area's restart keys: the keys before its own false, its own
// true.
TEST(St3Tables, TrapsKeepTheCloseButtonOffAndWriteTheirArea) {
    for (const auto& t : st3tables::traps()) {
        const auto p = escape::parse(st3tables::trapSteps(t));
        ASSERT_EQ(p.error, "") << t.zone;
        for (const char* attack : {t.attack, t.variantAttack}) {
            if (!*attack) continue;
            const escape::Steps* list = listWith(p.steps, Step::Open, attack);
            ASSERT_NE(list, nullptr) << t.zone << " " << attack;
            const auto next = sameMoment(*list, Step::Open, attack);
            ASSERT_FALSE(next.empty()) << t.zone;
            EXPECT_EQ(next[0], "off 閉じるボタン") << t.zone << " " << attack;
            // The list ends with the game-over zone, then the keys.
            std::vector<std::string> tail;
            bool from = false;
            for (const Step& s : *list) {
                if (s.kind == Step::GameOver) from = true;
                if (from) tail.push_back((s.kind == Step::Set ? "set " : s.kind == Step::Unset ? "unset " : "") + s.name);
            }
            ASSERT_FALSE(tail.empty()) << t.zone;
            const std::string keys = st3tables::restartSteps(t.area);
            std::string written;
            for (size_t i = 1; i < tail.size(); ++i) written += (i > 1 ? "; " : "") + tail[i];
            EXPECT_EQ(written, keys) << t.zone;
        }
    }
    EXPECT_EQ(st3tables::restartSteps("ex01"), "set ex1_err");
    EXPECT_EQ(st3tables::restartSteps("ex05"), "unset ex1_err; unset ex2_err; unset ex4_err; unset ex6_err; set ex5_err");
}

// Where a danger goes, its fatal zone goes at the same moment: no tap may be fatal once the
// ninja, the rider or the pot's ninja has gone, and the bomb's zone comes with the bomb.
TEST(St3Tables, DangerAndItsZoneGoTogether) {
    struct Case {
        const char* zone;
        Step::Kind kind;
        const char* picture;
        const char* zoneThen;
    };
    const Case cases[] = {
        {"透明_ex_03_cannon_itm_2", Step::Hide, "obj_ex_01_01ninja", "off 透明_ex01_ninja"},
        {"透明_ex05_ツボ", Step::Hide, "obj_ex_05_02vase_ninjadown", "off 透明_ex05_影_2"},
        {"透明_ex_05_dog_s_ani04", Step::Show, "obj_ex_04_03bomb", "on 透明_ex04_忍者_1_2"},
    };
    std::map<std::string, const char*> rows;
    for (const auto& r : st3tables::tables().stepRows) rows[r.zone] = r.steps;
    for (const Case& c : cases) {
        ASSERT_TRUE(rows.count(c.zone)) << c.zone;
        const auto p = escape::parse(rows[c.zone]);
        const escape::Steps* list = listWith(p.steps, c.kind, c.picture);
        ASSERT_NE(list, nullptr) << c.zone;
        // Up to the next wait, from the picture's step or before it in the same moment.
        std::vector<std::string> moment;
        std::vector<std::string> current;
        for (const Step& s : *list) {
            if (s.kind == Step::Wait) {
                current.clear();
                continue;
            }
            current.push_back((s.kind == Step::Off ? "off " : s.kind == Step::On ? "on " : "") + s.name);
            if (s.kind == c.kind && s.name == c.picture) moment = current;
        }
        std::vector<std::string> after = sameMoment(*list, c.kind, c.picture);
        moment.insert(moment.end(), after.begin(), after.end());
        EXPECT_NE(std::find(moment.begin(), moment.end(), c.zoneThen), moment.end()) << c.zone;
    }
    // The rider's fatal zones go in the horse sequence's first moment.
    const auto horse = escape::parse(rows["透明_ex06_馬"]);
    const escape::Steps* list = listWith(horse.steps, Step::Set, "proc_Ex_15入力成功");
    ASSERT_NE(list, nullptr);
    std::set<std::string> first;
    for (const Step& s : *list) {
        if (s.kind == Step::Wait) break;
        if (s.kind == Step::Off) first.insert(s.name);
    }
    EXPECT_TRUE(first.count("透明_ex06_忍者_1"));
    EXPECT_TRUE(first.count("透明_ex06_門"));
}

}  // namespace
