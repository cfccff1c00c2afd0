/*
 * Checks the stage 2 tables in three ways: the bindings and step texts are counted and parsed, the
 * replay rules are run by a small interpreter, and the lock answers are compared with literals.
 * The interpreter, replay(), takes a set of true keys and returns the items, hint and view they
 * lead to, so a test can describe a saved state by its keys alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "stages/escape/steps.h"
#include "stages/st2/st2.h"
#include "tests/unit/escape/lock_answers.h"

namespace {

using escape::Step;

TEST(Stage2Tables, BindsTheHintButtonAnd124ZonesOf42WaitOnTaps) {
    const auto& bindings = escape::EscapeStage::bindings(st2tables::tables());
    std::set<std::string> names;
    size_t waiting = 0;
    for (const auto& b : bindings) {
        EXPECT_TRUE(names.insert(b.name).second) << "bound twice: " << b.name;
        waiting += b.coroutine ? 1 : 0;
    }
    // The 124 zones and the hint button together make 125.
    EXPECT_EQ(bindings.size(), 125u);
    EXPECT_EQ(waiting, 42u);
    EXPECT_TRUE(names.count("HELPTESTボタン"));
    for (const char* z : {"透明_input_21_1_4", "透明_input_21_6_3", "透明_ex_03a_箱", "透明_ゲームオーバー_7"})
        EXPECT_TRUE(names.count(z)) << z;
}

TEST(Stage2Tables, EveryTextOfStepsReads) {
    for (const auto& t : escape::stepTexts(st2tables::tables())) {
        const escape::Parsed p = escape::parse(t.text);
        EXPECT_EQ(p.error, "") << t.where;
        // A text that parses without error but yields no steps fails as well.
        EXPECT_FALSE(p.steps.empty()) << t.where;
    }
}

// What the replay leaves when the given keys are true: the items held (newest first), the last
// hint id and the view chosen by the restart keys. It walks the same rows the stage plays.
struct Replayed {
    std::vector<std::string> items;
    // This hint and the view below stand when no rule sets a hint and no restart key is true.
    std::string hint = "3001";
    std::string view = "ex_01";
};

Replayed replay(const std::set<std::string>& keys) {
    Replayed r;
    const auto& items = st2tables::tables().items;
    // The lambda receives itself as an argument so that it can descend into branches; the written
    // return type lets it call itself.
    auto walk = [&](auto& self, const escape::Steps& steps) -> void {
        for (const Step& s : steps) {
            if (s.kind == Step::If) {
                bool holds = true;
                // All tests must hold. A plain test wants its key present and a negated one wants
                // it absent, so a present key with negated set gives true != true, which is false.
                // With no tests the branch is taken.
                for (const auto& c : s.tests) holds = holds && (keys.count(c.name) > 0) != c.negated;
                self(self, holds ? s.then : s.otherwise);
            } else if (s.kind == Step::Add) {
                r.items.insert(r.items.begin(), items.id(s.name));
            } else if (s.kind == Step::Remove) {
                // Removes the newest matching entry only. An item not held is reported and then
                // skipped, because erasing end() is undefined.
                auto it = std::find(r.items.begin(), r.items.end(), items.id(s.name));
                EXPECT_NE(it, r.items.end()) << "removed but not held: " << s.name;
                if (it != r.items.end()) r.items.erase(it);
            } else if (s.kind == Step::HintId) {
                r.hint = s.name;
            }
        }
    };
    // Rules run in table order, whatever order the caller listed the keys in, so a later row's
    // hint replaces an earlier one.
    for (const auto& rule : st2tables::replayRules())
        if (keys.count(rule.key)) walk(walk, escape::parse(rule.effects).steps);
    // The first row whose key is true decides the view, so the order of the rows is their
    // priority.
    for (const auto& row : st2tables::restarts()) {
        if (!keys.count(row.key)) continue;
        r.view = row.view;
        break;
    }
    return r;
}

std::set<std::string> everyKey() {
    std::set<std::string> keys;
    for (const auto& rule : st2tables::replayRules()) keys.insert(rule.key);
    return keys;
}

TEST(Stage2Replay, EachItemIsAddedOnceAndRemovedByItsUseSoOnlyTheBurningBinIsLeft) {
    const Replayed all = replay(everyKey());
    // An item added twice but removed once would leave a copy here, so this one comparison covers
    // both additions and removals.
    EXPECT_EQ(all.items, std::vector<std::string>{"z_itm_bin_oil_fire"});
    EXPECT_EQ(all.hint, "3012");
    EXPECT_EQ(all.view, "ex_01");
}

TEST(Stage2Replay, HintAndRestartViewFollowTheKeys) {
    struct Case {
        std::vector<std::string> keys;
        const char* hint;
        const char* view;
    };
    const std::vector<std::string> toTheWard = {
        "proc50_1入力成功", "itm_gun_1", "proc51_1入力成功", "proc52_1入力成功", "itm_gun_2", "proc53_1入力成功",
        "itm_hammer_1", "proc54_1入力成功", "proc55_1入力成功", "itm_gun_3", "proc56_1入力成功", "proc57_1入力成功",
        "itm_hammer_2", "proc58_1入力成功"};
    // Takes a copy of the shared keys, so the cases do not affect each other.
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> k = toTheWard;
        k.insert(k.end(), more.begin(), more.end());
        return k;
    };
    // The hint moves on with the item, not the lock: the first lock's key alone keeps 3001, and
    // adding itm_gun_1 gives 3002. After the shared keys, the bin alone gives 3011, the cloth
    // alone 3010 and both 3012. With ex5_err and ex7_err both true the view is ex_04, not
    // ex7_err's ex_06.
    const Case cases[] = {
        {{}, "3001", "ex_01"},
        {{"proc50_1入力成功"}, "3001", "ex_01"},
        {{"proc50_1入力成功", "itm_gun_1"}, "3002", "ex_01"},
        {with({"proc61_1入力成功", "itm_bin"}), "3011", "ex_01"},
        {with({"proc62_1入力成功", "itm_cloth"}), "3010", "ex_01"},
        {with({"itm_bin", "itm_cloth"}), "3012", "ex_01"},
        {{"ex7_err"}, "3001", "ex_06"},
        {{"ex5_err", "ex7_err"}, "3001", "ex_04"},
        {{"ex3_err", "ex7_err"}, "3001", "ex_02"},
        {{"ex4_err"}, "3001", "ex_01"},
    };
    for (const Case& c : cases) {
        const Replayed r = replay({c.keys.begin(), c.keys.end()});
        EXPECT_EQ(r.hint, c.hint) << c.keys.size() << " keys";
        EXPECT_EQ(r.view, c.view) << c.keys.size() << " keys";
    }
}

// The answers as the design gives them: the faces of dials 1, 2, ... and the buttons of presses
// 1, 2, ...
TEST(Stage2Locks, EachLockWantsItsDesignedAnswer) {
    // The scene tests read the answers from these same tables and compare the clues with them, so
    // a changed answer must be changed in the table, the clue and this list.
    frametest::expectAnswers(st2tables::tables(), {
                                                      {"20", {2, 1, 3, 1, 3, 2}},
                                                      {"21", {1, 5, 4, 2, 3, 6}},
                                                      {"22", {5, 2, 1, 3, 4, 6}},
                                                      {"23", {1, 2, 1, 2, 1, 2, 2}},
                                                      {"24", {3, 7, 7, 4, 6}},
                                                      {"25", {8, 9, 7, 7}},
                                                  });
}

}  // namespace
