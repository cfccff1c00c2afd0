/*
 * Checks the small step language that the stage's tables are written in, then the tables
 * themselves. parse turns a text into a list of steps or an error; the first tests feed it
 * samples, the next runs it over the stage's own texts, and the last pins the table sizes so that
 * an added or lost row is noticed.
 */
#include <gtest/gtest.h>

#include "stages/st0/st0.h"
#include "stages/st0/steps.h"
#include "stages/st0/tables.h"

using st0steps::Step;

namespace {

// firstName is the name on the first step, empty for a kind that takes none, such as close.
struct Case {
    const char* text;
    std::vector<Step::Kind> kinds;
    const char* firstName;
};

TEST(Steps, NotationReadsAsTheTablesWriteIt) {
    // A frames range unfolds into one Show and one Wait per picture, with the times taken in
    // order: x_ani00 for 1 s, then x_ani01 for 1.3 s. With a leading minus it takes no times and
    // gives one Hide per picture, so 03 to 05 makes three.
    const Case cases[] = {
        {"+a; -b; on z; off z; sound fit; 0.7 s", {Step::Show, Step::Hide, Step::On, Step::Off, Step::Sound, Step::Wait}, "a"},
        {"show a; hide b; add driver; remove driver; hint", {Step::Show, Step::Hide, Step::Add, Step::Remove, Step::Hint}, "a"},
        {"close; top up_01_cen; open z_itm_bar", {Step::Close, Step::Top, Step::Open}, ""},
        {"gain pipe; gain bar open", {Step::Gain, Step::GainOpen}, "pipe"},
        {"frames x_ani00 to x_ani01 (1, 1.3 s)", {Step::Show, Step::Wait, Step::Show, Step::Wait}, "x_ani00"},
        {"-frames x_ani03 to x_ani05", {Step::Hide, Step::Hide, Step::Hide}, "x_ani03"},
    };
    for (const Case& c : cases) {
        const auto p = st0steps::parse(c.text);
        ASSERT_EQ(p.error, "") << c.text;
        // Fatal, because the lines below index steps by the expected count.
        ASSERT_EQ(p.steps.size(), c.kinds.size()) << c.text;
        for (size_t i = 0; i < c.kinds.size(); ++i) EXPECT_EQ(p.steps[i].kind, c.kinds[i]) << c.text << " #" << i;
        EXPECT_EQ(p.steps[0].name, c.firstName) << c.text;
    }
    const auto frames = st0steps::parse("frames x_ani00 to x_ani01 (1, 1.3 s)");
    EXPECT_DOUBLE_EQ(frames.steps[3].seconds, 1.3);
    EXPECT_EQ(frames.steps[2].name, "x_ani01");
    EXPECT_EQ(st0steps::parse("gain bar open").steps[0].name, "bar");
}

TEST(Steps, UnreadableTextIsAnErrorAndNoSteps) {
    // In order: an unknown word, three frames with two times, two different stems, a wait without
    // a number, a range running backwards, two steps without a name, and times without brackets.
    for (const char* bad : {"jump a", "frames a_ani00 to a_ani02 (1, 1 s)", "frames a_ani00 to b_ani01 (1, 1 s)",
                            "x s", "-frames a_ani03 to a_ani01", "on", "+", "frames a_ani00 to a_ani01 1, 1"}) {
        const auto p = st0steps::parse(bad);
        EXPECT_NE(p.error, "") << bad;
        EXPECT_TRUE(p.steps.empty()) << bad;
    }
}

// Every text of the stage's tables reads, so no step list silently does nothing.
TEST(Steps, EveryTableTextParses) {
    std::vector<const char*> texts;
    for (const auto& r : st0tables::replayRules()) texts.push_back(r.effects);
    texts.push_back(st0tables::barRule().effects);
    for (const auto& u : st0tables::itemUses()) texts.push_back(u.then);
    texts.push_back(st0tables::umbrellaRefusal());
    for (const char* t : texts) EXPECT_EQ(st0steps::parse(t).error, "") << t;
    // The replay shows the end look at once: its rules hold no waits and no sounds.
    for (const auto& r : st0tables::replayRules())
        for (const auto& s : st0steps::parse(r.effects).steps)
            EXPECT_TRUE(s.kind != Step::Wait && s.kind != Step::Sound) << "rule " << r.no;
}

TEST(Tables, CountsOfTheStage) {
    EXPECT_EQ(st0::bindings().size(), 248u);
    EXPECT_EQ(st0tables::replayRules().size(), 68u);
    EXPECT_EQ(st0tables::hintRules().size(), 29u);
    EXPECT_EQ(st0tables::closeUps().size(), 72u);
    EXPECT_EQ(st0tables::pickUps().size(), 20u);
    EXPECT_EQ(st0tables::dialLocks().size(), 16u);
    EXPECT_EQ(st0tables::sequenceLocks().size(), 4u);
    size_t dials = 0, buttons = 0, coroutines = 0;
    for (const auto& l : st0tables::dialLocks()) dials += static_cast<size_t>(l.dials);
    for (const auto& l : st0tables::sequenceLocks()) buttons += static_cast<size_t>(l.buttons);
    for (const auto& b : st0::bindings()) coroutines += b.coroutine ? 1 : 0;
    EXPECT_EQ(dials, 53u);
    EXPECT_EQ(buttons, 17u);
    // Item uses, two combinations, confirm buttons, sequence buttons and the clear zone.
    EXPECT_EQ(coroutines, 26u + 2u + 16u + 17u + 1u);
    // Answers number the buttons from 1, so a 0 or a number past the last button would name one
    // that does not exist.
    for (const auto& l : st0tables::sequenceLocks())
        for (int k : l.answer) EXPECT_TRUE(k >= 1 && k <= l.buttons) << "lock " << l.no;
}

}  // namespace
