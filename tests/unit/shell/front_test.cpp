/*
 * Exercises the layer in front of the stage: the joint and game-over screens, the menu, the select
 * screen and the links that leave the game. Buttons reach their scenes through the stored "ステージ",
 * and scene changes take effect in a later engine step, so the tests press first and step
 * afterwards. Some buttons are pressed through tap, which respects what covers them; others have
 * their handler called directly because their view is not on screen. Links end in a recording
 * opener, so nothing is really opened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/links.h"
#include "shell_world.h"

namespace shelltest {
namespace {

using Calls = std::vector<std::string>;

class FrontTest : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        fakeAds();
        enterStage();
        clearBannerCalls();
    }
    // Runs frames until the scene is loaded; false when it never is.
    bool loads(std::string_view scene, int frames = 3) {
        // Checked after each step rather than once at the end, so a scene that appears early is
        // accepted.
        for (int i = 0; i < frames; ++i) {
            engine.step();
            if (sceneLoaded(scene)) return true;
        }
        return false;
    }
};

TEST_F(FrontTest, TheJointButtonWorksOnceAndShowsTheJointViewAfterTheWait) {
    struct Case {
        const char* wait;  // "ジョイント待ち"; nullptr: absent
        double seconds;
        bool logged;
    };
    // The wait is in seconds. An absent or unreadable entry gives 1, but only the unreadable one
    // is logged; "0" is a valid value and means no wait.
    const Case cases[] = {{nullptr, 1, false}, {"3", 3, false}, {"0", 0, false}, {"三", 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wait ? c.wait : "absent");
        if (c.wait) prefs->setString("ジョイント待ち", c.wait);
        else prefs->deleteKey("ジョイント待ち");
        // The preference is written before the stage is entered, so the screens under test belong
        // to a scene that started with it.
        enterStage();
        GameStat::set値("ステージ", "9");
        base()->ジョイント表示();
        ASSERT_EQ(frontView(), "ジョイント待ちview");
        clearBannerCalls();
        const size_t mark = plat::Log::size();
        const double start = engine.time();
        // Three taps in the same frame must start a single wait. A second one would add another
        // banner call and, for the unreadable entry, another log line, and both are counted below.
        // The loop after the taps gives up after 10 seconds of engine time.
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(tap("ジョイント表示"));
        while (frontView() != "ジョイントview" && engine.time() - start < 10) engine.step();
        EXPECT_EQ(frontView(), "ジョイントview");
        // The change can only fall on a frame, so the tolerance is one and a half frames: at 60
        // frames per second that would be 0.025 seconds.
        EXPECT_NEAR(engine.time() - start, c.seconds, 1.5 / engine.targetFrameRate());
        EXPECT_EQ(bannerCalls(), (Calls{"レクタングル show"}));
        EXPECT_EQ(text("場所テキスト"), "9");
        EXPECT_EQ(count("数値として読めません key=ジョイント待ち", mark), c.logged ? 1u : 0u);
    }
}

TEST_F(FrontTest, NextAndRetryLoadTheStagesAroundTheOneRecorded) {
    struct Case {
        const char* button;
        const char* stage;
        const char* scene;
    };
    // Next adds one to the recorded stage, so 9 leads to st10 and 2 to st3; both retry buttons
    // reload the same number, and the home buttons ignore it.
    const Case cases[] = {{"Nextinジョイント", "9", "st10"},
                          {"リトライ", "9", "st9"},
                          {"リトライ_2", "3", "st3"},
                          {"Nextinジョイント", "2", "st3"},
                          {"ホームボタンinジョイント", "9", "title"},
                          {"ホームボタンinメニュー2", "3", "title"},
                          {"ホームボタンinオールクリア", "3", "title"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        enterStage();
        GameStat::set値("ステージ", c.stage);
        clearBannerCalls();
        audio->events.clear();
        SceneObject* button = object(c.button);
        ASSERT_NE(button, nullptr);
        button->getOnClick()();
        // Looked at before any step, while the stage scene is still the current one.
        EXPECT_EQ(bannerCalls(), (Calls{"レクタングル hide"})) << "the banner goes before the scene changes";
        ASSERT_FALSE(audio->events.empty());
        EXPECT_EQ(audio->events.front().item, "ok");
        EXPECT_TRUE(loads(c.scene));
    }
}

TEST_F(FrontTest, TheGameOverScreenRetriesTheStageThatWasLost) {
    GameStat::set値("ステージ", "3");
    base()->ジョイント表示_2();
    EXPECT_EQ(frontView(), "ジョイントview_2");
    EXPECT_TRUE(tap("リトライ_2"));
    EXPECT_TRUE(loads("st3"));
}

TEST_F(FrontTest, ARetryWithAStageThatIsNotANumberFallsBackToStageOne) {
    GameStat::set値("ステージ", "x");
    // An unreadable stage counts as 1, so the retry gives st1 and the next scene is one further,
    // st2.
    EXPECT_EQ(gamefront::retryScene(), "st1");
    EXPECT_EQ(gamefront::nextScene(), "st2");
    EXPECT_TRUE(logged("数値として読めません key=ステージ"));
}

TEST_F(FrontTest, TheSelectScreenIsAddedOnceWhileItIsLoaded) {
    object("selectinメニュー")->getOnClick()();
    // Both presses come before a step, so the second request is made while the first scene is
    // still pending. A test for loaded scenes alone would let two copies through.
    object("selectinジョイント")->getOnClick()();
    engine.step();
    EXPECT_EQ(scenesNamed("select"), 1u);
    object("selectinメニュー")->getOnClick()();
    frames(2);
    EXPECT_EQ(scenesNamed("select"), 1u);
    EXPECT_TRUE(logged("selectはすでに表示されています"));
    EXPECT_TRUE(sceneLoaded("st80")) << "the select screen is added over the stage";
    // The removal also takes effect with a step, so one is run before the button is pressed again.
    GameEnv::シーン削除("select");
    engine.step();
    object("selectinメニュー")->getOnClick()();
    engine.step();
    EXPECT_EQ(scenesNamed("select"), 1u) << "once removed it can be added again";
}

TEST_F(FrontTest, TheMenuShowsThePlaceAndClosingItBringsTheWantedFooterBack) {
    prefs->setString("場所", "テスト部屋");
    base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
    // The item close-up makes "up" the wanted footer, which closing the menu has to restore
    // instead of the normal one.
    base()->onShowCallアイテムボックス("z_itm_key");
    clearBannerCalls();
    ASSERT_TRUE(tap("HELPボタン"));
    EXPECT_EQ(text("場所テキスト"), "テスト部屋");
    // The place is filled in at once, but the view itself only appears with the next step.
    EXPECT_EQ(frontView(), "");
    engine.step();
    EXPECT_EQ(frontView(), "メニューview");
    EXPECT_FALSE(tap("HELPボタン")) << "the menu covers the shell's buttons";
    ASSERT_TRUE(tap("閉じるボタンinメニュー"));
    EXPECT_EQ(frontView(), "");
    EXPECT_EQ(bannerCalls(), (Calls{"フッター hide", "フッターアップ hide", "フッター hide", "フッターアップ show"}));
}

TEST_F(FrontTest, TheBugReportOpensAMailLinkWithTheAddressEncoded) {
    struct Case {
        const char* address;  // nullptr: no entry
        const char* link;
    };
    const char* subject = "?subject=%E3%83%90%E3%82%B0%E5%A0%B1%E5%91%8A%5B%E3%83%9D%E3%83%AB%E3%83%A1%E3%82%A2%3Aandroid%3A100%5D";
    // The address stays usable as a recipient because "@" is kept. Characters that would start or
    // separate fields are encoded: "?" becomes %3F, "&" becomes %26, and a line break becomes
    // %0D%0A. The text after them thus remains part of the address and the only subject is the one
    // appended here.
    const Case cases[] = {
        {"bugs@example.invalid", "mailto:bugs@example.invalid"},
        {nullptr, "mailto:"},
        {"a@b.c?cc=x@y.z&body=hi", "mailto:a@b.c%3Fcc%3Dx@y.z%26body%3Dhi"},
        {"a b@c.d\r\nBcc: e@f.g", "mailto:a%20b@c.d%0D%0ABcc%3A%20e@f.g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address ? c.address : "absent");
        if (c.address) prefs->setString("バグ報告アドレス", c.address);
        else prefs->deleteKey("バグ報告アドレス");
        urls->opened.clear();
        clearBannerCalls();
        // The view with this button is not open, so the handler is called directly.
        object("バグ報告ボタンinメニュー")->getOnClick()();
        ASSERT_EQ(urls->opened.size(), 1u);
        EXPECT_EQ(urls->opened[0], std::string(c.link) + subject);
        EXPECT_TRUE(bannerCalls().empty()) << "the rectangle banner is not touched";
    }
}

TEST_F(FrontTest, TheReviewButtonOpensOnlyWebAddresses) {
    struct Case {
        const char* entry;  // nullptr: no entry
        const char* opened;  // nullptr: nothing opened
    };
    // The configured address is used only when the entry is absent. An empty entry counts as
    // present and opens nothing, and neither does an address with a line break, although its
    // scheme is allowed.
    const Case cases[] = {
        {nullptr, "https://example.invalid/review-from-config"},
        {"https://example.invalid/review", "https://example.invalid/review"},
        {"http://example.invalid/r", "http://example.invalid/r"},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"", nullptr},
        {"https://example.invalid/a\nb", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry ? c.entry : "absent");
        if (c.entry) prefs->setString("レビューURL", c.entry);
        else prefs->deleteKey("レビューURL");
        urls->opened.clear();
        object("レビューinオールクリア4")->getOnClick()();
        if (c.opened) {
            ASSERT_EQ(urls->opened.size(), 1u);
            EXPECT_EQ(urls->opened[0], c.opened);
        } else {
            EXPECT_TRUE(urls->opened.empty());
        }
    }
}

TEST(Links, OnlyWebAndMailSchemesAreOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    // The scheme is compared without regard to case and has to be the whole part before the colon:
    // "-https" is refused, and so is "https" with no colon at all.
    const Case cases[] = {{"https://a.b/c", true}, {"HTTP://a.b", true},   {"MailTo:x@y.z", true},
                          {"ftp://a.b", false},    {"javascript:1", false}, {"-https://a", false},
                          {"https", false},        {"", false},             {"intent://a#Intent;end", false}};
    for (const auto& c : cases) EXPECT_EQ(shelllinks::allowedScheme(c.url), c.allowed) << c.url;
}

TEST_F(FrontTest, WithoutAUrlOpenerALinkIsOnlyLogged) {
    // A null pointer takes the service away; the call then has to return false and leave a log
    // line.
    engine.setService<plat::UrlOpener>(std::shared_ptr<plat::UrlOpener>());
    EXPECT_FALSE(shelllinks::openLink("https://example.invalid/"));
    EXPECT_TRUE(logged("リンクを開く仕組みがありません"));
}

}  // namespace
}  // namespace shelltest
