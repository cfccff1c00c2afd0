/*
 * Drives the hint screen with fake video ads and an incentive ad. Opened levels are preference
 * flags named by id and level, such as 1004ヒント1; a tap shows the level's text, asks for the lower
 * levels or starts a reward. An ad's result is only queued, and a later engine step writes the
 * flag, redraws and ends the running state. Tests therefore open the screen, tap, report a result,
 * step, and then look at flags, pictures and text.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <array>
#include <memory>
#include <string>

#include "ad/zorp_incentive_attach.h"
#include "platform/core/random.h"
#include "shell/hint.h"
#include "shell_world.h"

namespace shelltest {
namespace {

using 種類 = gamefront_hint::ヒント種類;

// Two ids with different texts, so that a reward for one can arrive while the other is on screen.
constexpr const char* kHints = R"(<hints>
  <ヒント 場所="部屋" 項目="1004" ヒント1="一つ目" ヒント2="二つ目" ヒント3="三つ目"/>
  <ヒント 場所="部屋" 項目="1005" ヒント1="別の一" ヒント2="別の二" ヒント3="別の三"/>
</hints>)";

class HintScreenTest : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        // Needs the ad manager, which environmentReady() loads with the environment scene, so the
        // two calls cannot be swapped.
        fakeAds();
        enterStage();
        hint* doc = hint::instance.get();
        ASSERT_NE(doc, nullptr);
        pugi::xml_document x;
        ASSERT_TRUE(x.load_string(kHints));
        // The default answer to a download is empty, so the hints are put into the shared instance
        // by hand.
        doc->ヒント作成(x);
        screen = hintScreen();
        ASSERT_NE(screen, nullptr);
        // A share of 0 sends each request to the video, whatever number is drawn; tests of the
        // incentive ad set their own share.
        prefs->setString("広告報酬Zorp比率", "0");
    }
    // Sets the flags before showing the screen, since pictures and text are chosen from them at
    // that moment. open("1004", {1, 1, 0}) writes 1 to 1004ヒント1 and 1004ヒント2 and removes 1004ヒント3.
    // Removing the key also clears what an earlier case in the same test left behind.
    void open(const char* id, std::array<int, 3> flags) {
        for (int i = 0; i < 3; ++i) {
            const std::string key = std::string(id) + "ヒント" + std::to_string(i + 1);
            if (flags[i]) prefs->setInt(key, 1);
            else prefs->deleteKey(key);
        }
        screen->ヒント画面表示(id);
    }
    // Replaces the random source shared by the whole process; the destructor of ShellWorld takes
    // it out again.
    static void draw(double r) { plat::Random::set(std::make_shared<plat::SequenceRandom>(std::vector<double>{r})); }
    // Gives an empty string when the node has no image or no sprite, so a missing picture shows up
    // as a failed comparison. The node itself must exist.
    std::string picture(const char* button) {
        auto* image = node(button)->getComponent<plat::Image>();
        return image && image->sprite ? image->sprite->path : "";
    }
    long long flag(const std::string& key) const { return prefs->getInt(key, 0); }

    // Not owned: it points into the loaded front scene and holds while that scene stays loaded.
    gamefront_hint* screen = nullptr;
};

TEST_F(HintScreenTest, TheScreenOpensOnLevelOneWithThePicturesOfTheFlags) {
    open("1004", {0, 0, 0});
    EXPECT_EQ(frontView(), "ヒントview");
    EXPECT_EQ(picture("ヒントボタン"), "Images/Stage/ui/btn_hint_1");
    EXPECT_EQ(picture("ヒントボタン2"), "Images/Stage/ui/btn_hint_2");
    EXPECT_EQ(picture("ヒントボタン3"), "Images/Stage/ui/btn_hint_3");
    EXPECT_EQ(text("ヒントテキスト"), "");
    // Showing the same id again reads the flags afresh. With level one open its text appears
    // without a tap; before, the text was empty.
    open("1004", {1, 1, 0});
    EXPECT_EQ(picture("ヒントボタン"), "Images/Stage/ui/btn_hint_1_free");
    EXPECT_EQ(picture("ヒントボタン2"), "Images/Stage/ui/btn_hint_2_free");
    EXPECT_EQ(picture("ヒントボタン3"), "Images/Stage/ui/btn_hint_3");
    EXPECT_EQ(text("ヒントテキスト"), "一つ目");
    EXPECT_FALSE(logged("画像が見つかりません")) << "the scene data names all six pictures";
}

TEST_F(HintScreenTest, ATappedLevelShowsItsTextAsksForTheLowerLevelsOrStartsAReward) {
    struct Case {
        std::array<int, 3> flags;
        const char* button;
        const char* text;  // nullptr: a reward starts and the text stays
    };
    // The level's own flag is looked at first: with {0, 1, 0} the second button shows its text
    // although level one is closed. Otherwise the lower levels must be open, and for the third
    // button both of them, so {1, 0, 0} and {0, 1, 0} get the same request.
    const Case cases[] = {
        {{0, 0, 0}, "ヒントボタン", nullptr},
        {{0, 0, 0}, "ヒントボタン2", "ヒント1を開放してください"},
        {{0, 0, 0}, "ヒントボタン3", "ヒント1及び、ヒント2を開放してください"},
        {{1, 0, 0}, "ヒントボタン2", nullptr},
        {{1, 0, 0}, "ヒントボタン3", "ヒント1及び、ヒント2を開放してください"},
        {{0, 1, 0}, "ヒントボタン3", "ヒント1及び、ヒント2を開放してください"},
        {{1, 1, 0}, "ヒントボタン3", nullptr},
        {{1, 1, 1}, "ヒントボタン3", "三つ目"},
        {{1, 0, 0}, "ヒントボタン", "一つ目"},
        {{0, 1, 0}, "ヒントボタン2", "二つ目"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " flags " + std::to_string(c.flags[0]) + std::to_string(c.flags[1]) +
                     std::to_string(c.flags[2]));
        open("1004", c.flags);
        // The fake counts shows across the whole loop, so each case compares with the count taken
        // just before its tap.
        const int shows = video->shows;
        const std::string before = text("ヒントテキスト");
        // Emptied so that front() below is the sound of this tap and not of an earlier case.
        audio->events.clear();
        ASSERT_TRUE(tap(c.button));
        EXPECT_EQ(audio->events.front().item, "ok");
        if (c.text) {
            EXPECT_EQ(text("ヒントテキスト"), c.text);
            EXPECT_EQ(video->shows, shows);
        } else {
            EXPECT_EQ(video->shows, shows + 1);
            EXPECT_TRUE(screen->広告報酬実行中);
            EXPECT_EQ(text("ヒントテキスト"), before);
        }
        // No result is reported here, so the running state would stay set and the next case's
        // reward would be cancelled.
        screen->広告報酬実行中 = false;
    }
}

TEST_F(HintScreenTest, TheShareSendsRequestsToTheIncentiveAdOrTheVideo) {
    struct Case {
        const char* share;  // nullptr: no entry, which counts as 100
        double draw;        // r = floor(draw * 100)
        bool incentive;
        bool logged;
    };
    // The incentive ad is chosen when r is below the share. With 30, a draw of 0.295 gives r = 29
    // and the incentive, while 0.305 gives 30 and the video; with 0 not even r = 0 is below. A
    // share that is not a number is logged and still leads to the incentive ad at r = 50.
    const Case cases[] = {{"0", 0.0, false, false},    {"0", 0.995, false, false}, {"100", 0.995, true, false},
                          {nullptr, 0.995, true, false}, {"30", 0.295, true, false}, {"30", 0.305, false, false},
                          {"3割", 0.5, true, true}};
    auto* manager = ad::Ad::instance();
    auto* zorp = manager->node().addChild("fake-zorp")->addComponent<ad::ZorpIncentiveAttach>();
    manager->インセンティブ広告 = zorp;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.share ? c.share : "absent") + " r=" + std::to_string(c.draw));
        if (c.share) prefs->setString("広告報酬Zorp比率", c.share);
        else prefs->deleteKey("広告報酬Zorp比率");
        draw(c.draw);
        open("1004", {0, 0, 0});
        screen->広告報酬実行中 = false;
        // Log lines pile up over the cases, so the checks below look only from this mark on.
        const size_t mark = plat::Log::size();
        screen->onTapヒントボタン(nullptr, 種類::ヒント1);
        EXPECT_EQ(logged("Zorp広告報酬開始", mark), c.incentive);
        EXPECT_EQ(logged("動画広告報酬開始", mark), !c.incentive);
        EXPECT_EQ(logged("数値として読めません key=広告報酬Zorp比率", mark), c.logged);
    }
}

TEST_F(HintScreenTest, AWatchedVideoOpensTheLevelOnTheNextFrame) {
    open("1004", {0, 0, 0});
    ASSERT_TRUE(tap("ヒントボタン"));
    EXPECT_EQ(prefs->getString("広告報酬発生", ""), "yes");
    ASSERT_TRUE(video->finish);
    // The argument tells whether the video was skipped; false means it was watched to the end and
    // earns the reward.
    video->finish(false);
    EXPECT_EQ(flag("1004ヒント1"), 0) << "the callback only queues";
    EXPECT_EQ(screen->pendingCount(), 1u);
    engine.step();
    EXPECT_EQ(flag("1004ヒント1"), 1);
    // getInt() alone would not show that the value was written through; stored() does, so the
    // reward is kept even if the game ends right after.
    EXPECT_EQ(prefs->stored().count("1004ヒント1"), 1u) << "flushed at once";
    EXPECT_EQ(picture("ヒントボタン"), "Images/Stage/ui/btn_hint_1_free");
    EXPECT_EQ(text("ヒントテキスト"), "一つ目");
    EXPECT_FALSE(screen->広告報酬実行中);
    EXPECT_TRUE(logged("動画DEBUG ヒント開放=1004ヒント1"));
}

TEST_F(HintScreenTest, AnErrorReportedInsideTheShowWaitsForTheNextFrameToo) {
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    video->error();
    // Called by hand without stepping the engine, so the frame count is still that of the report
    // and the result must stay queued.
    screen->update();  // the frame in which it was queued
    EXPECT_EQ(text("ヒントテキスト"), "");
    engine.step();
    EXPECT_EQ(text("ヒントテキスト"), gamefront_hint::kVideoError);
}

TEST_F(HintScreenTest, AFailedRequestClearsTheRewardMark) {
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    ASSERT_EQ(prefs->getString("広告報酬発生", ""), "yes");
    video->error();
    engine.step();
    EXPECT_EQ(prefs->getString("広告報酬発生", ""), "no");
    // The mark is flushed as well, not just changed in memory.
    EXPECT_EQ(prefs->stored().count("広告報酬発生"), 1u);
    EXPECT_FALSE(screen->広告報酬実行中);
    EXPECT_EQ(flag("1004ヒント1"), 0);
}

TEST_F(HintScreenTest, ResultsOfOneShowInTheSameFrameNeverLoseTheReward) {
    struct Case {
        const char* name;
        std::vector<int> reports;  // 0 reward, 1 skipped, 2 error, in order
        bool opened;
        const char* text;
    };
    // A reward wins wherever it stands among the reports of a show. Without one, an error followed
    // by a skip keeps the error's text. The results are weighed together in one step, after which
    // the queue is empty.
    const Case cases[] = {
        {"reward then error", {0, 2}, true, "一つ目"},
        {"error then reward", {2, 0}, true, "一つ目"},
        {"skip then reward", {1, 0}, true, "一つ目"},
        {"error alone", {2}, false, gamefront_hint::kVideoError.data()},
        {"skip alone", {1}, false, gamefront_hint::kVideoSkipped.data()},
        {"error then skip", {2, 1}, false, gamefront_hint::kVideoError.data()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("1004", {0, 0, 0});
        screen->onTapヒントボタン(nullptr, 種類::ヒント1);
        ASSERT_TRUE(screen->広告報酬実行中);
        for (int r : c.reports) {
            if (r == 2) video->error();
            else video->finish(r == 1);
        }
        engine.step();
        EXPECT_EQ(flag("1004ヒント1"), c.opened ? 1 : 0);
        EXPECT_EQ(text("ヒントテキスト"), c.text);
        EXPECT_FALSE(screen->広告報酬実行中);
        EXPECT_EQ(screen->pendingCount(), 0u);
    }
}

TEST_F(HintScreenTest, ALateRewardOfAnEndedShowStillOpensItsLevel) {
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    // Copied before the error, so the first show's callback can still be called once that show has
    // ended.
    auto finishOfFirstShow = video->finish;
    video->error();
    engine.step();
    ASSERT_FALSE(screen->広告報酬実行中);
    finishOfFirstShow(false);
    engine.step();
    EXPECT_EQ(flag("1004ヒント1"), 1);
    EXPECT_EQ(text("ヒントテキスト"), "一つ目");
}

TEST_F(HintScreenTest, ARewardForAnotherIdWritesItsFlagAndRedrawsOnlyWhenThatIdIsShown) {
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    // The screen moves on to another id while the reward for 1004 is still running; the result
    // must remember which id and level it was requested for.
    open("1005", {0, 0, 0});
    video->finish(false);
    engine.step();
    EXPECT_EQ(flag("1004ヒント1"), 1);
    EXPECT_EQ(flag("1005ヒント1"), 0);
    EXPECT_EQ(screen->表示中のヒント名, "1005");
    EXPECT_EQ(picture("ヒントボタン"), "Images/Stage/ui/btn_hint_1");
    EXPECT_EQ(text("ヒントテキスト"), "");
    // Showing 1004 again picks up the flag written while it was out of sight.
    screen->ヒント画面表示("1004");
    EXPECT_EQ(picture("ヒントボタン"), "Images/Stage/ui/btn_hint_1_free");
    EXPECT_EQ(text("ヒントテキスト"), "一つ目");
}

TEST_F(HintScreenTest, ASecondRequestWhileOneRunsIsOnlyLogged) {
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    const size_t mark = plat::Log::size();
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    // Still one show after two requests; the second leaves the running one untouched.
    EXPECT_EQ(video->shows, 1);
    EXPECT_TRUE(logged("動画DEBUG 広告報酬実行中でキャンセル", mark));
    EXPECT_EQ(text("ヒントテキスト"), "");
}

TEST_F(HintScreenTest, NoVideoSlotIsOnlyLogged) {
    // Removes the slot that fakeAds() filled, so the request finds no video.
    ad::Ad::instance()->作成動画広告一覧.erase("ヒント動画");
    open("1004", {0, 0, 0});
    screen->onTapヒントボタン(nullptr, 種類::ヒント1);
    EXPECT_TRUE(logged("動画DEBUG ad=null"));
    EXPECT_FALSE(screen->広告報酬実行中);
    // The default tells a key that was never written from one set to no: the reward mark is not
    // touched when there is nothing to show.
    EXPECT_EQ(prefs->getString("広告報酬発生", "<absent>"), "<absent>");
}

TEST_F(HintScreenTest, TheIncentivePageReportsThroughItsMessages) {
    prefs->setString("広告報酬Zorp比率", "100");
    auto* manager = ad::Ad::instance();
    auto* zorp = manager->node().addChild("fake-zorp")->addComponent<ad::ZorpIncentiveAttach>();
    manager->インセンティブ広告 = zorp;
    struct Case {
        std::string_view message;
        bool opened;
    };
    // Closing the page counts as a skip and clicking as the reward. Unlike a skipped video, a
    // closed page puts no message in the text.
    const Case cases[] = {{ad::ZorpIncentiveAttach::kClose, false}, {ad::ZorpIncentiveAttach::kClicked, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.message));
        const size_t mark = plat::Log::size();
        open("1004", {0, 0, 0});
        screen->onTapヒントボタン(nullptr, 種類::ヒント1);
        ASSERT_TRUE(logged("Zorp広告DEBUG ad.show", mark));
        frames(15);  // the page comes up half a second after the show
        zorp->onPageMessage(std::string(c.message));
        // As with the video, the page's message only queues the result; the flag changes in the
        // step that follows.
        EXPECT_EQ(flag("1004ヒント1"), 0);
        engine.step();
        EXPECT_EQ(flag("1004ヒント1"), c.opened ? 1 : 0);
        EXPECT_EQ(text("ヒントテキスト"), c.opened ? "一つ目" : "") << "a skipped incentive leaves the text";
        EXPECT_FALSE(screen->広告報酬実行中);
        EXPECT_TRUE(logged("Zorp広告DEBUG setOnFinish", mark));
    }
}

TEST_F(HintScreenTest, ClosingTheHintScreenRunsTheMenusCloseHandler) {
    open("1004", {0, 0, 0});
    // Cleared after opening, so the list below holds just the calls made by closing, in their
    // order.
    clearBannerCalls();
    ASSERT_TRUE(tap("閉じるボタンinヒント"));
    EXPECT_EQ(frontView(), "");
    EXPECT_EQ(bannerCalls(), (std::vector<std::string>{"フッター show", "フッターアップ hide"}));
}

}  // namespace
}  // namespace shelltest
