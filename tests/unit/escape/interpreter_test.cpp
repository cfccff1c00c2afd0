/*
 * Runs a small made-up stage through the step language: its tables hold replay rules, hint rules,
 * zone steps and one action. Stored keys decide which steps apply when the screen is drawn, and a
 * zone's steps run either as a routine that can wait or at once through apply. The tests read the
 * result from scene objects, stored keys and the current hint id.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/unit/escape/frame_fixture.h"

namespace {

using frametest::object;
namespace adv = frametest::adv;

// The wait lets a test see the moment between the call and its effect on p7.
plat::Routine pulse(escape::EscapeStage&) {
    co_await plat::wait_seconds(0.2);
    adv::SceneObject::Find("p7")->set表示可(true, false);
}

const escape::ReplayRule kRules[] = {
    {"k1", "+p1; on z1; hint"},
    {"k3", "-p3; if k1 { +p6 }"},
    // Tested only right after its parent applied.
    {"k2", "+p2", "k1"},
};
// When several rows hold, the later one wins: with k1 set and k3 not, both match and the hint is
// 9003. Setting k3 as well rules out the second row and leaves 9002.
const escape::HintRule kHints[] = {
    {"k1", true, "9002", false},
    {"k3", false, "9003", true},
};
const escape::StepRow kRows[] = {
    {"z_event", "if k1 and not k9 { set k9; +p4; 0.5 s; +p5; end }; +p6; call pulse"},
    {"z_plain", "if shown p1 { unset k1 } else { value ステージ 7 }"},
};
const escape::Action kActions[] = {{"pulse", &pulse}};

class Interpreter : public frametest::FrameFixture {
protected:
    void start(const std::set<std::string>& keys) {
        std::string objects;
        for (const char* n : {"ヒントボタン", "ヒントボタン2", "ヒントボタン3", "p3"}) objects += object(n, true);
        for (const char* n : {"p1", "p2", "p4", "p5", "p6", "p7", "z1", "z_event", "z_plain"}) objects += object(n, false);
        startStage(tables_, objects);
        // Keys can be set just after startStage, which adds the state store, and must be set
        // before the test draws the screen.
        for (const std::string& k : keys) adv::GameStat::set状態(k, true);
    }
    void run(const char* zone) {
        for (const escape::StepRow& r : kRows)
            if (std::string_view(r.zone) == zone) (void)engine.startRoutine(stage_, stage_->run(r.steps));
    }

    // The start text sets hint 9001 with its third level before the rules are tried, so it remains
    // wherever no rule reaches a "hint" step.
    escape::StageTables tables_{.scene = "frame", .number = "9", .items = {.folder = "x"}, .mainViews = {},
                                .firstView = "", .replay = {.start = "hint 9001 +3", .rules = kRules},
                                .stepRows = kRows, .hintRules = kHints, .actions = kActions};
};

TEST_F(Interpreter, ReplayAppliesTheRulesWhoseKeysHoldAndChildrenOnlyUnderTheirParent) {
    struct Case {
        std::set<std::string> keys;
        std::set<std::string> shown;  // of p1, p2, p3, p6
        const char* hint;
        bool level3;
    };
    // With k2 alone p2 stays hidden, because its parent rule k1 did not apply. With k3 alone p3 is
    // hidden, but the nested condition on k1 keeps p6 hidden too.
    const Case cases[] = {
        {{}, {"p3"}, "9001", true},
        {{"k1"}, {"p1", "p3"}, "9003", true},
        {{"k1", "k2"}, {"p1", "p2", "p3"}, "9003", true},
        {{"k2"}, {"p3"}, "9001", true},
        {{"k3"}, {}, "9001", true},
        {{"k1", "k3"}, {"p1", "p6"}, "9002", false},
    };
    for (const Case& c : cases) {
        start(c.keys);
        stage_->画面描画();
        for (const char* p : {"p1", "p2", "p3", "p6"}) EXPECT_EQ(shown(p), c.shown.count(p) > 0) << p;
        EXPECT_EQ(on("z1"), c.keys.count("k1") > 0);
        EXPECT_EQ(stage_->help_str, c.hint);
        EXPECT_EQ(on("ヒントボタン3"), c.level3);
        EXPECT_TRUE(on("ヒントボタン2"));
        // Each row loads the scene anew, so the old one must go first or Find could meet objects
        // of the previous row.
        engine.scenes().unloadAll();
    }
}

TEST_F(Interpreter, ASequenceRunsItsFirstStepsInTheTapAndEndEndsEveryEnclosingList) {
    start({"k1"});
    run("z_event");
    EXPECT_TRUE(stored("k9"));
    EXPECT_TRUE(shown("p4"));
    EXPECT_FALSE(shown("p5"));
    // The routine has reached its 0.5 s wait within the tap itself. After it p5 appears, and "end"
    // stops the outer list as well, so p6 behind the closing brace stays hidden.
    engine.runSeconds(0.55);
    EXPECT_TRUE(shown("p5"));
    EXPECT_FALSE(shown("p6"));
    // The second run finds k9 set: the branch is skipped and the action runs on its own time.
    run("z_event");
    EXPECT_TRUE(shown("p6"));
    EXPECT_FALSE(shown("p7"));
    engine.runSeconds(0.25);
    EXPECT_TRUE(shown("p7"));
}

TEST_F(Interpreter, AListThatCannotWaitIsBoundPlainAndAppliedAtOnce) {
    start({"k1"});
    std::map<std::string, bool> coroutine;
    for (const auto& b : escape::EscapeStage::bindings(tables_)) coroutine[b.name] = b.coroutine;
    EXPECT_TRUE(coroutine.at("z_event"));
    EXPECT_FALSE(coroutine.at("z_plain"));
    stage_->apply(escape::EscapeStage::steps("+p1"));
    // p1 is shown, so the first branch removes k1. After "-p1" the same text takes the else branch
    // and stores 7.
    stage_->apply(escape::EscapeStage::steps(kRows[1].steps));
    EXPECT_FALSE(stored("k1"));
    stage_->apply(escape::EscapeStage::steps("-p1"));
    stage_->apply(escape::EscapeStage::steps(kRows[1].steps));
    EXPECT_EQ(adv::GameStat::get値("ステージ", ""), "7");
}

TEST_F(Interpreter, AnUnreadableTextIsLoggedOnceAndDoesNothing) {
    start({});
    const size_t from = plat::Log::lines().size();
    // The "+p1" before the unknown step is not applied either: the text is refused as a whole.
    // Reading it three times still gives one error line.
    for (int i = 0; i < 3; ++i) stage_->apply(escape::EscapeStage::steps("+p1; jump p2"));
    EXPECT_FALSE(shown("p1"));
    EXPECT_EQ(linesContaining(plat::LogLevel::Error, "jump p2", from), 1u);
}

}  // namespace
