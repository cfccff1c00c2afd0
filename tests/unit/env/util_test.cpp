/*
 * Checks how address templates are filled and which addresses result from the server setting. A
 * template's #name# placeholders are replaced from an ordered list of name and value pairs, with
 * the values percent-encoded on the way in. The last test follows the same path through the game's
 * own settings address.
 */
#include "env/util.h"

#include <gtest/gtest.h>

#include "env/constans.h"
#include "env/game_env.h"
#include "env_world.h"

using com::quorbel::UrlParams;
using com::quorbel::Util;

namespace {

TEST(ReplaceUrl, FillsTheSettingsTemplateAndNothingElse) {
    const std::string tpl = "/tarnwick/c.php?os=#OS#&version=#バージョン#&aid=#aid#";
    EXPECT_EQ(Util::replaceUrl(tpl, Util::requestParams()), "/tarnwick/c.php?os=android&version=100&aid=10048");
}

TEST(ReplaceUrl, ReplacesEveryOccurrenceAndLeavesUnknownPlaceholders) {
    const UrlParams p{{"aid", "10048"}};
    EXPECT_EQ(Util::replaceUrl("a=#aid#&b=#aid#&u=#固有ID#", p), "a=10048&b=10048&u=#固有ID#");
}

// Letters, digits and "-._~" pass unchanged, and other characters are encoded byte by byte, so the
// two characters of "日本" become six UTF-8 escapes. An unencoded "&" or "=" would start another
// query parameter.
TEST(ReplaceUrl, PercentEncodesInsertedValues) {
    struct Case {
        const char* value;
        const char* inserted;
    };
    const Case cases[] = {
        {"Az09-._~", "Az09-._~"},
        {"a b", "a%20b"},
        {"1&last_clear_stage=99", "1%26last_clear_stage%3D99"},
        {"x/y?z", "x%2Fy%3Fz"},
        {"100%", "100%25"},
        {"日本", "%E6%97%A5%E6%9C%AC"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Util::replaceUrl("p=#param#", {{"param", c.value}}), std::string("p=") + c.inserted) << c.value;
}

// The "#" of an inserted value becomes %23, so the later pass for aid finds just the template's
// own placeholder, whatever the order of the pairs.
TEST(ReplaceUrl, AnInsertedValueNeverBecomesALaterPlaceholder) {
    const UrlParams p{{"param", "#aid#"}, {"aid", "10048"}};
    EXPECT_EQ(Util::replaceUrl("p=#param#&aid=#aid#", p), "p=%23aid%23&aid=10048");
}

TEST(ReplaceUrl, AValueHoldingItsOwnPlaceholderIsInsertedOnce) {
    EXPECT_EQ(Util::replaceUrl("#u#-#u#", {{"u", "#u#"}}), "%23u%23-%23u%23");
}

TEST(RequestParams, StartWithOsVersionAndAidInThatOrder) {
    const UrlParams p = Util::requestParams();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0], (std::pair<std::string, std::string>{"OS", "android"}));
    EXPECT_EQ(p[1], (std::pair<std::string, std::string>{"バージョン", "100"}));
    EXPECT_EQ(p[2], (std::pair<std::string, std::string>{"aid", "10048"}));
}

TEST(Addresses, StandOnTheServerSetting) {
    struct Case {
        const char* server;
        const char* gameUrl;
    };
    // A server setting with or without a closing slash must give the same address, with a single
    // slash before the path.
    const Case cases[] = {
        {"https://example.test", "https://example.test/tarnwick/"},
        {"https://example.test/", "https://example.test/tarnwick/"},
        {"http://127.0.0.1:8931", "http://127.0.0.1:8931/tarnwick/"},
    };
    for (const auto& c : cases) {
        EnvWorld world;
        world.config->set("server", c.server);
        EXPECT_EQ(com::quorbel::adv::Constans::ゲームURL(), c.gameUrl);
        EXPECT_EQ(com::quorbel::GameEnv::settingsUrl(),
                  std::string(c.gameUrl) + "c.php?os=android&version=100&aid=10048");
    }
}

}  // namespace
