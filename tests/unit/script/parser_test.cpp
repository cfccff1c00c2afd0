/*
 * Checks that script text is turned into commands, or into error messages that carry file and
 * line. Two tables drive most of it: each good line must give exactly one command with the listed
 * fields, and each bad line exactly one error and no command. Separate tests cover a whole script
 * with mixed line endings, a file that cannot be opened, and the helpers that name verbs and tell
 * actions from other lines.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/script/script.h"

namespace porumea::script {
namespace {

using ::testing::ElementsAre;

// One script line with every field its command should end up with. Fields the verb does not use
// are listed as zero, empty or false, so the test also notices a value stored in the wrong place.
struct GoodLine {
    const char* line;
    Verb verb;
    const char* subject;
    const char* value;
    bool absent;
    double seconds;
    int frames;
    float x, y;
};

// A hash inside a word stays, as in item#2, while one after a space starts a comment. Names may
// hold spaces, and only the first equals sign splits name from value, so "label = a = b" gives "a
// = b". The doubled backslashes are C++ escapes: the parser reads \n and makes a line break of it,
// while \\n becomes a backslash and an n. The numeric rows include the accepted limits: 0 and 3600
// seconds, 1 and 100000 frames.
const GoodLine kGoodLines[] = {
    {"tap 透明_01_cen_key", Verb::Tap, "透明_01_cen_key", "", false, 0, 0, 0, 0},
    {"  tap   two words  ", Verb::Tap, "two words", "", false, 0, 0, 0, 0},
    {"tap item#2", Verb::Tap, "item#2", "", false, 0, 0, 0, 0},
    {"tap button # a comment", Verb::Tap, "button", "", false, 0, 0, 0, 0},
    {"tapat 0 0", Verb::TapAt, "", "", false, 0, 0, 0, 0},
    {"tapat 639.5 1135", Verb::TapAt, "", "", false, 0, 0, 639.5f, 1135},
    {"select z_itm_wrench", Verb::Select, "z_itm_wrench", "", false, 0, 0, 0, 0},
    {"inspect z_itm_wrench", Verb::Inspect, "z_itm_wrench", "", false, 0, 0, 0, 0},
    {"wait 0.7", Verb::Wait, "", "", false, 0.7, 0, 0, 0},
    {"wait 0", Verb::Wait, "", "", false, 0, 0, 0, 0},
    {"wait 3600", Verb::Wait, "", "", false, 3600, 0, 0, 0},
    {"frames 1", Verb::Frames, "", "", false, 0, 1, 0, 0},
    {"frames 100000", Verb::Frames, "", "", false, 0, 100000, 0, 0},
    {"goto MyGameAsset/Scene/st0", Verb::Goto, "MyGameAsset/Scene/st0", "", false, 0, 0, 0, 0},
    {"shot room", Verb::Shot, "room", "", false, 0, 0, 0, 0},
    {"reload", Verb::Reload, "", "", false, 0, 0, 0, 0},
    {"restart", Verb::Restart, "", "", false, 0, 0, 0, 0},
    {"pause", Verb::Pause, "", "", false, 0, 0, 0, 0},
    {"resume   # back", Verb::Resume, "", "", false, 0, 0, 0, 0},
    {"expect state z_itm_wrench_入力成功 = True", Verb::ExpectState, "z_itm_wrench_入力成功", "True", false, 0, 0, 0, 0},
    {"expect state key=", Verb::ExpectState, "key", "", false, 0, 0, 0, 0},
    {"expect state proc_7入力成功 absent", Verb::ExpectState, "proc_7入力成功", "", true, 0, 0, 0, 0},
    {"expect visible lid", Verb::ExpectVisible, "lid", "", false, 0, 0, 0, 0},
    {"expect hidden lid", Verb::ExpectHidden, "lid", "", false, 0, 0, 0, 0},
    {"expect tappable lid", Verb::ExpectTappable, "lid", "", false, 0, 0, 0, 0},
    {"expect untappable lid", Verb::ExpectUntappable, "lid", "", false, 0, 0, 0, 0},
    {"expect view input_07", Verb::ExpectView, "input_07", "", false, 0, 0, 0, 0},
    {"expect item z_itm_wrench", Verb::ExpectItem, "z_itm_wrench", "", false, 0, 0, 0, 0},
    {"expect no item z_itm_wrench", Verb::ExpectNoItem, "z_itm_wrench", "", false, 0, 0, 0, 0},
    {"expect selected z_itm_wrench", Verb::ExpectSelected, "z_itm_wrench", "", false, 0, 0, 0, 0},
    {"expect scene gameenv", Verb::ExpectScene, "gameenv", "", false, 0, 0, 0, 0},
    {"expect sound se_open", Verb::ExpectSound, "se_open", "", false, 0, 0, 0, 0},
    {"expect log settings: saved 12 entries", Verb::ExpectLog, "settings: saved 12 entries", "", false, 0, 0, 0, 0},
    {"expect hint st0_3", Verb::ExpectHint, "st0_3", "", false, 0, 0, 0, 0},
    {"expect text label = two\\nlines \\\\n kept", Verb::ExpectText, "label", "two\nlines \\n kept", false, 0, 0, 0, 0},
    {"expect text label =", Verb::ExpectText, "label", "", false, 0, 0, 0, 0},
    {"expect text label = a = b", Verb::ExpectText, "label", "a = b", false, 0, 0, 0, 0},
    {"expect pref stage_0_clear = 1", Verb::ExpectPref, "stage_0_clear", "1", false, 0, 0, 0, 0},
};

class GoodLines : public ::testing::TestWithParam<GoodLine> {};

TEST_P(GoodLines, ParseIntoOneCommand) {
    const GoodLine& g = GetParam();
    Script s = parseScript(std::string("\n") + g.line + "\n", "a.play");
    ASSERT_TRUE(s.errors.empty()) << g.line << ": " << (s.errors.empty() ? "" : s.errors[0]);
    ASSERT_EQ(s.commands.size(), 1u) << g.line;
    const Command& c = s.commands[0];
    EXPECT_EQ(c.verb, g.verb) << g.line;
    EXPECT_EQ(c.subject, g.subject) << g.line;
    EXPECT_EQ(c.value, g.value) << g.line;
    EXPECT_EQ(c.absent, g.absent) << g.line;
    EXPECT_DOUBLE_EQ(c.seconds, g.seconds) << g.line;
    EXPECT_EQ(c.frames, g.frames) << g.line;
    // Exact comparison works for the coordinates because 639.5 and 1135 have exact float forms.
    EXPECT_EQ(c.x, g.x) << g.line;
    EXPECT_EQ(c.y, g.y) << g.line;
    EXPECT_EQ(c.where(), "a.play:2");
}

INSTANTIATE_TEST_SUITE_P(Table, GoodLines, ::testing::ValuesIn(kGoodLines));

struct BadLine {
    const char* line;
    const char* error;
};

// The message depends on which check fails first: "wait 1 2" has the wrong number of words, "wait
// 1s" is not a number, and 3600.5 is a number past the limit. The canvas excludes its right edge,
// so x = 640 is refused while 639.5 passes above. After "expect no" the next word is quoted too,
// giving 'no items'. A state line needs a key before either form, which is why "absent" alone is
// refused.
const BadLine kBadLines[] = {
    {"tapp button", "unknown command 'tapp'"},
    {"TAP button", "unknown command 'TAP'"},
    {"tap", "tap needs an object name"},
    {"tap   # only a comment", "tap needs an object name"},
    {"select", "select needs an item"},
    {"inspect", "inspect needs an item"},
    {"goto", "goto needs a scene"},
    {"shot", "shot needs a picture name"},
    {"tapat 10", "tapat needs X and Y"},
    {"tapat 1 2 3", "tapat needs X and Y"},
    {"tapat x 2", "tapat: X and Y must be numbers"},
    {"tapat 640 10", "tapat: the point must lie on the 640 x 1136 canvas"},
    {"tapat 10 -1", "tapat: the point must lie on the 640 x 1136 canvas"},
    {"wait", "wait needs a number of seconds"},
    {"wait 1 2", "wait needs a number of seconds"},
    {"wait soon", "wait: 'soon' is not a number of seconds"},
    {"wait -1", "wait: '-1' is not a number of seconds"},
    {"wait 1s", "wait: '1s' is not a number of seconds"},
    {"wait nan", "wait: 'nan' is not a number of seconds"},
    {"wait inf", "wait: 'inf' is not a number of seconds"},
    {"wait 3600.5", "wait: at most 3600 seconds"},
    {"frames", "frames needs a number of frames"},
    {"frames 0", "frames: '0' is not a whole number from 1 to 100000"},
    {"frames 2.5", "frames: '2.5' is not a whole number from 1 to 100000"},
    {"frames 100001", "frames: '100001' is not a whole number from 1 to 100000"},
    {"frames 99999999999", "frames: '99999999999' is not a whole number from 1 to 100000"},
    {"reload now", "reload takes nothing after it"},
    {"restart 1", "restart takes nothing after it"},
    {"pause x", "pause takes nothing after it"},
    {"resume x", "resume takes nothing after it"},
    {"expect", "expect needs what to check"},
    {"expect colour red", "unknown expectation 'colour'"},
    {"expect no", "unknown expectation 'no'"},
    {"expect no items x", "unknown expectation 'no items'"},
    {"expect state", "expect state needs KEY = VALUE or KEY absent"},
    {"expect state key", "expect state needs KEY = VALUE or KEY absent"},
    {"expect state absent", "expect state needs KEY = VALUE or KEY absent"},
    {"expect state = 1", "expect state needs KEY = VALUE or KEY absent"},
    {"expect state = 1 absent", "expect state needs KEY = VALUE or KEY absent"},
    {"expect state =key\tabsent", "expect state needs KEY = VALUE or KEY absent"},
    {"expect text label", "expect text needs NAME = TEXT"},
    {"expect text = hello", "expect text needs NAME = TEXT"},
    {"expect pref key", "expect pref needs KEY = VALUE"},
    {"expect visible", "expect visible needs an object name"},
    {"expect tappable", "expect tappable needs an object name"},
    {"expect item", "expect item needs an item"},
    {"expect no item", "expect no item needs an item"},
    {"expect selected", "expect selected needs an item"},
    {"expect scene", "expect scene needs a scene"},
    {"expect sound", "expect sound needs a sound"},
    {"expect log", "expect log needs the text to look for"},
    {"expect hint", "expect hint needs a hint id"},
};

class BadLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadLines, ReportFileLineAndWhy) {
    const BadLine& b = GetParam();
    Script s = parseScript(std::string("# header\n\n") + b.line + "\n", "dir/b.play");
    EXPECT_TRUE(s.commands.empty()) << b.line;
    EXPECT_THAT(s.errors, ElementsAre(std::string("dir/b.play:3: ") + b.error)) << b.line;
}

INSTANTIATE_TEST_SUITE_P(Table, BadLines, ::testing::ValuesIn(kBadLines));

TEST(ScriptParser, KeepsLineNumbersAndReportsEveryBadLine) {
    Script s = parseScript("\xEF\xBB\xBFtap a\r\n# comment\r\n\r\nframes x\r\nwait 1\r\nbogus\n   \ntap b", "s.play");
    // Errors come in line order and do not stop the parse. The quoted 'x' has no carriage return
    // in it, so the line ending was removed before the word was read.
    EXPECT_THAT(s.errors, ElementsAre("s.play:4: frames: 'x' is not a whole number from 1 to 100000",
                                      "s.play:6: unknown command 'bogus'"));
    ASSERT_EQ(s.commands.size(), 3u);
    EXPECT_EQ(s.commands[0].subject, "a");
    EXPECT_EQ(s.commands[0].line, 1);
    EXPECT_EQ(s.commands[1].line, 5);
    EXPECT_EQ(s.commands[2].subject, "b");
    EXPECT_EQ(s.commands[2].line, 8);
}

TEST(ScriptParser, AMissingFileIsOneError) {
    Script s = parseScriptFile("no/such/file.play");
    EXPECT_TRUE(s.commands.empty());
    EXPECT_THAT(s.errors, ElementsAre("no/such/file.play:0: cannot open the script"));
}

TEST(ScriptParser, VerbNamesRoundTripAndActionsAreTheLinesThatChangeTheGame) {
    for (const auto& g : kGoodLines) {
        // Each verb's name is put back into a line with x as its argument. Verbs that refuse a
        // lone x, such as wait, which wants a number, or reload, which takes nothing, give no
        // command and are passed over.
        Script s = parseScript(std::string(verbName(g.verb)) + " x", "v.play");
        if (!s.commands.empty()) {
            EXPECT_EQ(s.commands[0].verb, g.verb) << verbName(g.verb);
        }
    }
    EXPECT_TRUE(isAction(Verb::Tap));
    EXPECT_TRUE(isAction(Verb::Goto));
    EXPECT_TRUE(isAction(Verb::Resume));
    // Waiting is not an action. The runner tests lean on this: after a tap and a wait, "expect
    // sound" still finds the sound the tap made.
    EXPECT_FALSE(isAction(Verb::Wait));
    EXPECT_FALSE(isAction(Verb::Frames));
    EXPECT_FALSE(isAction(Verb::ExpectSound));
}

}  // namespace
}  // namespace porumea::script
