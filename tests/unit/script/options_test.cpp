/*
 * Checks how a command line becomes an options record, and how the root and data directories are
 * chosen. Good and bad command lines go through parseOptions, which returns the options together
 * with an error text that is empty on success. The directory functions take environment values as
 * arguments, so the tests pass them in directly and leave the process environment alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/data_dir.h"
#include "app/options.h"

namespace porumea {
namespace {

using ::testing::ElementsAre;

TEST(Options, ReadsEveryOptionInBothForms) {
    // A value may be the next argument or follow an equals sign. Only the first equals sign ends
    // the flag, so --set=k= yields the entry k= with an empty value, and repeated --set or
    // --scenes add up in order.
    auto p = parseOptions({"--config", "a.conf", "--data=/tmp/d", "--set", "server=http://x/?a=b", "--set=k=",
                           "--headless", "--script", "s.play", "--scenes", "one", "--scenes=two", "--assets", "art",
                           "--root", "r"});
    ASSERT_EQ(p.error, "");
    const Options& o = p.options;
    EXPECT_EQ(o.configFile, "a.conf");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_THAT(o.sets, ElementsAre("server=http://x/?a=b", "k="));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "s.play");
    EXPECT_THAT(o.sceneDirs, ElementsAre("one", "two"));
    EXPECT_EQ(o.assetsDir, "art");
    EXPECT_EQ(o.root, "r");
    EXPECT_FALSE(o.help);
}

TEST(Options, NothingGivenMeansTheGameFromBoot) {
    auto p = parseOptions({});
    EXPECT_EQ(p.error, "");
    EXPECT_FALSE(p.options.headless);
    EXPECT_FALSE(p.options.script);
    EXPECT_TRUE(p.options.sceneDirs.empty());
}

struct BadCommandLine {
    std::vector<std::string> args;
    const char* error;
};

class BadCommandLines : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(BadCommandLines, AreRefusedWithAReason) { EXPECT_EQ(parseOptions(GetParam().args).error, GetParam().error); }

// --data= counts as having no value at all. A --set entry needs a key before its equals sign, so
// =v is refused although k= is accepted above.
INSTANTIATE_TEST_SUITE_P(Table, BadCommandLines,
                         ::testing::Values(BadCommandLine{{"--script"}, "--script needs a value"},
                                           BadCommandLine{{"--data="}, "--data needs a value"},
                                           BadCommandLine{{"--set", "novalue"}, "--set needs key=value, got 'novalue'"},
                                           BadCommandLine{{"--set", "=v"}, "--set needs key=value, got '=v'"},
                                           BadCommandLine{{"--headless=yes"}, "--headless takes no value"},
                                           BadCommandLine{{"--window"}, "unknown option '--window'"},
                                           BadCommandLine{{"game.play"}, "unknown option 'game.play'"}));

TEST(Options, TheRootComesFromTheFlagThenTheEnvironmentThenTheBuild) {
    Options o;
    // A null variable and an empty one both fall through to the build's path.
    EXPECT_EQ(resolveRoot(o, nullptr, "/src"), "/src");
    EXPECT_EQ(resolveRoot(o, "", "/src"), "/src");
    EXPECT_EQ(resolveRoot(o, "/env", "/src"), "/env");
    o.root = "/flag";
    EXPECT_EQ(resolveRoot(o, "/env", "/src"), "/flag");
}

TEST(DataDir, DefaultsUnderTheXdgDataHome) {
    EXPECT_EQ(defaultDataDir("/x/data", "/home/u"), "/x/data/porumea");
    // A relative XDG_DATA_HOME is invalid and ignored.
    EXPECT_EQ(defaultDataDir("relative", "/home/u"), "/home/u/.local/share/porumea");
    EXPECT_EQ(defaultDataDir(nullptr, "/home/u"), "/home/u/.local/share/porumea");
}

}  // namespace
}  // namespace porumea
