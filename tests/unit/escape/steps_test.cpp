/*
 * Turns short texts in the step notation into lists of steps with escape::parse and compares the
 * result with what each text should mean. A result carries either steps or an error text, so the
 * tests look at the error first and then walk the steps, which nest through the then and otherwise
 * branches of a condition. The same parser is then run over the texts of the real stage tables, so
 * a bad table entry fails here. The last test goes the other way and checks the text that
 * restartSteps writes for an area.
 */
#include <gtest/gtest.h>

#include "stages/escape/stage.h"
#include "stages/escape/steps.h"
#include "tools/scenegen/escape_stages.h"

using escape::Step;
using escape::Condition;

namespace {

// kinds lists the top-level steps in order. firstName is the name held by the first of them, and
// it is empty when that step names nothing, as with "close".
struct Case {
    const char* text;
    std::vector<Step::Kind> kinds;
    const char* firstName;
};

// One clause can become several steps, so kinds may be longer than the number of clauses. A frames
// range gives a Show and a Wait for each frame, and its -frames form gives one Hide for each
// frame: x_ani03 to x_ani05 makes three.
TEST(Steps, NotationReadsAsTheTablesWriteIt) {
    const Case cases[] = {
        {"+a; -b; on z; off z; sound fit; 0.7 s", {Step::Show, Step::Hide, Step::On, Step::Off, Step::Sound, Step::Wait}, "a"},
        {"show a; hide b; add driver; remove driver; hint", {Step::Show, Step::Hide, Step::Add, Step::Remove, Step::Hint}, "a"},
        {"close; top up_01_cen; open z_itm_bar", {Step::Close, Step::Top, Step::Open}, ""},
        {"close line; view ex_03; end", {Step::CloseLine, Step::View, Step::End}, ""},
        {"gain pipe; gain bar open", {Step::Gain, Step::GainOpen}, "pipe"},
        {"frames x_ani00 to x_ani01 (1, 1.3 s)", {Step::Show, Step::Wait, Step::Show, Step::Wait}, "x_ani00"},
        {"-frames x_ani03 to x_ani05", {Step::Hide, Step::Hide, Step::Hide}, "x_ani03"},
        {"set ex1_err; unset ex2_err; gameover 透明_ゲームオーバー_1", {Step::Set, Step::Unset, Step::GameOver}, "ex1_err"},
        {"music bgm; stop bgm; screen allclear; call 開始", {Step::Music, Step::StopMusic, Step::Screen, Step::Call}, "bgm"},
        {"screen record; scene st5", {Step::Screen, Step::Scene}, "record"},
        {"hint 2002 +3; hint 2003", {Step::HintId, Step::HintId}, "2002"},
        {"add z_itm_gun_2 (Images/Stage/02up_ex/itm_gun); value ステージ 3", {Step::AddPath, Step::Value}, "z_itm_gun_2"},
    };
    for (const Case& c : cases) {
        const auto p = escape::parse(c.text);
        ASSERT_EQ(p.error, "") << c.text;
        // The sizes must agree before the loop below indexes both lists. A mismatch ends the whole
        // test, so the cases after it do not run.
        ASSERT_EQ(p.steps.size(), c.kinds.size()) << c.text;
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(p.steps[i].kind, c.kinds[i]) << c.text << " #" << i;
        EXPECT_EQ(p.steps[0].name, c.firstName) << c.text;
    }
    const auto frames = escape::parse("frames x_ani00 to x_ani01 (1, 1.3 s)");
    // Steps 0 and 1 show and hold x_ani00, steps 2 and 3 show and hold x_ani01, so the second time
    // in the brackets lands in step 3.
    EXPECT_DOUBLE_EQ(frames.steps[3].seconds, 1.3);
    EXPECT_EQ(frames.steps[2].name, "x_ani01");
    // The trailing "open" chooses the GainOpen kind and does not become part of the name.
    EXPECT_EQ(escape::parse("gain bar open").steps[0].name, "bar");
    const auto hints = escape::parse("hint 2002 +3; hint 2003").steps;
    EXPECT_TRUE(hints[0].level3);
    EXPECT_FALSE(hints[1].level3);
    const auto add = escape::parse("add z_itm_gun_2 (Images/Stage/02up_ex/itm_gun); value ステージ 3").steps;
    EXPECT_EQ(add[0].text, "Images/Stage/02up_ex/itm_gun");
    // The last word of a value clause is kept as text, not as a number.
    EXPECT_EQ(add[1].text, "3");
}

TEST(Steps, BranchesNestAndHoldTheirTests) {
    const auto p = escape::parse(
        "if not item z_itm_bar { top up; end }; if a and shown b { +c; if d { -e } else { +e } } else { 1 s }; +f");
    ASSERT_EQ(p.error, "");
    // Three top-level steps: the two conditions and "+f". Everything inside braces belongs to its
    // condition and is not counted here.
    ASSERT_EQ(p.steps.size(), 3u);
    const Step& first = p.steps[0];
    ASSERT_EQ(first.kind, Step::If);
    ASSERT_EQ(first.tests.size(), 1u);
    EXPECT_EQ(first.tests[0].kind, Condition::Item);
    EXPECT_TRUE(first.tests[0].negated);
    EXPECT_EQ(first.tests[0].name, "z_itm_bar");
    ASSERT_EQ(first.then.size(), 2u);
    EXPECT_EQ(first.then[1].kind, Step::End);
    EXPECT_TRUE(first.otherwise.empty());
    const Step& second = p.steps[1];
    ASSERT_EQ(second.tests.size(), 2u);
    // A bare name in a condition tests a key; a word such as "item" or "shown" in front picks
    // another kind of test.
    EXPECT_EQ(second.tests[0].kind, Condition::Key);
    EXPECT_EQ(second.tests[1].kind, Condition::Shown);
    ASSERT_EQ(second.then.size(), 2u);
    // then[1] is the inner "if d", and its else branch holds "+e".
    EXPECT_EQ(second.then[1].otherwise.at(0).kind, Step::Show);
    ASSERT_EQ(second.otherwise.size(), 1u);
    EXPECT_EQ(second.otherwise[0].kind, Step::Wait);
    EXPECT_EQ(p.steps[2].name, "f");
    // Only the branch that can wait makes the list a step sequence.
    EXPECT_TRUE(escape::waits(p.steps));
    EXPECT_FALSE(escape::waits(escape::parse("if a { +b } else { -b }").steps));
}

// A text is read whole or not at all: "+a; }" starts with a good step and still gives none. A
// frames range needs one time for each frame, the same stem at both ends and rising numbers, so 00
// to 02 with two times is refused.
TEST(Steps, UnreadableTextIsAnErrorAndNoSteps) {
    for (const char* bad : {"jump a", "frames a_ani00 to a_ani02 (1, 1 s)", "frames a_ani00 to b_ani01 (1, 1 s)",
                            "x s", "-frames a_ani03 to a_ani01", "on", "+", "frames a_ani00 to a_ani01 1, 1",
                            "if a +b", "if a { +b", "if { +b }", "if a { +b } otherwise { -b }", "if a { +b } else -b",
                            "+a; }", "screen title", "add x (", "value k", "set two keys"}) {
        const auto p = escape::parse(bad);
        EXPECT_NE(p.error, "") << bad;
        EXPECT_TRUE(p.steps.empty()) << bad;
    }
}

// Every text of every escape stage's tables reads, so no step list silently does nothing.
TEST(Steps, EveryTableTextParses) {
    for (const auto& row : scenegen::escapeStages()) {
        const escape::StageTables* t = &row.tables();
        for (const auto& [where, text] : escape::stepTexts(*t)) EXPECT_EQ(escape::parse(text).error, "") << where;
        // The replay shows the end look at once: its rules hold no waits and no sounds.
        for (const auto& r : t->replay.rules)
            escape::forEachStep(escape::parse(r.effects).steps, [&](const Step& s) {
                EXPECT_TRUE(s.kind != Step::Wait && s.kind != Step::Sound) << t->scene << " " << r.key;
            });
    }
}

// The restart keys of an area, as written: in the row's order with the true key last, or in key
// order with the true key in its place; an area without a true key only clears.
TEST(Steps, RestartAreasWriteTheirKeysInTheirOrder) {
    // Each row holds the area's name, the keys to unset, the true key and whether to write in key
    // order. In "last" the flag is left out, so ex2_err comes after ex4_err.
    const escape::RestartArea areas[] = {
        {"last", {"ex1_err", "ex4_err"}, "ex2_err"},
        {"first", {"ex4_err", "ex5_err"}, "ex3_err", true},
        {"middle", {"ex1_err", "ex4_err", "ex9_err"}, "ex5_err", true},
        {"end", {"ex1_err", "ex4_err"}, "ex7_err", true},
        {"none", {"ex3_err", "ex4_err"}, "", true},
    };
    // "elsewhere" has no row above, and an unknown area gives an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"last", "unset ex1_err; unset ex4_err; set ex2_err"},
        {"first", "set ex3_err; unset ex4_err; unset ex5_err"},
        {"middle", "unset ex1_err; unset ex4_err; set ex5_err; unset ex9_err"},
        {"end", "unset ex1_err; unset ex4_err; set ex7_err"},
        {"none", "unset ex3_err; unset ex4_err"},
        {"elsewhere", ""},
    };
    for (const auto& [area, steps] : cases) EXPECT_EQ(escape::restartSteps(areas, area), steps) << area;
}

}  // namespace
