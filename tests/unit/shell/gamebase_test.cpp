/*
 * Covers how a stage comes up and how its close-ups behave. A stage needs the environment first,
 * then the shell scenes, and only then runs its own set-up, so the first tests step frame by frame
 * and watch which scenes exist at each point. The later tests use a running stage and work on the
 * stack of close-ups in UpViews, the item box and the close button, which must agree on what is
 * open. Margins and the debug switch are set before the stage is entered.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "env/crypt.h"
#include "framework/views.h"
#include "shell_world.h"
#include "tests/support/look_up_misses.h"

namespace shelltest {
namespace {

using com::quorbel::adv::Crypt;
using com::quorbel::adv::GameViewsForFront;

class GamebaseTest : public ShellWorld {};

TEST_F(GamebaseTest, WithTheEnvironmentSetUpTheStageSetUpRunsOnceOneFrameAfterTheShellScenesWereRequested) {
    environmentReady();
    GameEnv::シーン移動("st80");
    engine.step();  // the stage is built; its base requests the shell scenes
    ASSERT_NE(stage(), nullptr);
    EXPECT_FALSE(sceneLoaded("gamefront"));
    // The frame number after the request is the base for the check below: one step builds the
    // shell scenes and the next runs the set-up, so it happens at requested + 2.
    const long long requested = engine.frameCount();
    engine.step();  // the shell scenes are built, the front layer sets itself up
    EXPECT_TRUE(sceneLoaded("gamefront"));
    EXPECT_TRUE(sceneLoaded("commonitems"));
    EXPECT_TRUE(sceneLoaded("ui"));
    ASSERT_NE(front(), nullptr);
    EXPECT_NE(front()->ヒント画面.get(), nullptr) << "the hint screen exists before the stage's set-up";
    EXPECT_EQ(stage()->setups, 0);
    engine.step();
    EXPECT_EQ(stage()->setups, 1);
    EXPECT_EQ(stage()->setupFrame, requested + 2);
    gamebase* b = base();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->Views && b->UpViews && b->itembox && b->front);
    // Further frames show that the set-up does not repeat once everything it waits for is there.
    frames(10);
    EXPECT_EQ(stage()->setups, 1);
}

TEST_F(GamebaseTest, WithoutTheEnvironmentTheStageAddsItAndSetsUpOnlyAfterTheSettingsArrived) {
    std::string problem;
    // The settings document travels enciphered, so the scripted answer has to be enciphered too
    // before the environment can read it.
    auto body = Crypt::encipher("<settings><conf name=\"広告とボタンの余白\" value=\"0\"/></settings>", &problem);
    ASSERT_TRUE(body) << problem;
    http->respond(GameEnv::settingsUrl(), plat::HttpResult::response(200, *body));
    // The answer takes several polls, which leaves a stretch of frames in which the stage must
    // hold back its set-up.
    http->setPollsBeforeDone(3);
    GameEnv::シーン移動("st80");
    engine.step();
    EXPECT_EQ(GameEnv::instance(), nullptr);
    engine.step();
    ASSERT_NE(GameEnv::instance(), nullptr) << "the environment scene was added";
    EXPECT_FALSE(sceneLoaded("gamefront"));
    // Waits for the set-up, not for a fixed frame, with twelve steps as the limit.
    for (int i = 0; i < 12 && stage()->setups == 0; ++i) engine.step();
    EXPECT_EQ(stage()->setups, 1);
    EXPECT_TRUE(sceneLoaded("gamefront") && sceneLoaded("ui") && sceneLoaded("commonitems"));
    EXPECT_EQ(http->countRequests(GameEnv::settingsUrl()), 1u);
}

TEST_F(GamebaseTest, AFailedEnvironmentSetUpIsLoggedAndTheStageIsNeverSetUp) {
    http->respond(GameEnv::settingsUrl(), plat::HttpResult::failure("connection refused"));
    GameEnv::シーン移動("st80");
    // Long enough for a retry to show itself; the request count below proves that a failure is
    // final for this stage.
    frames(15);
    ASSERT_NE(stage(), nullptr);
    EXPECT_EQ(stage()->setups, 0);
    EXPECT_TRUE(logged("初期化に失敗しました"));
    EXPECT_EQ(http->countRequests(GameEnv::settingsUrl()), 1u);
    EXPECT_FALSE(sceneLoaded("gamefront"));
}

TEST_F(GamebaseTest, AnEnvironmentThatExistsButIsNotSetUpIsNotAddedASecondTime) {
    // Loaded ahead of the stage, so an instance exists although its settings have not been
    // fetched.
    ASSERT_NE(engine.scenes().loadNow("gameenv", true), nullptr);
    GameStat* store = GameStat::instance();
    std::string problem;
    auto body = Crypt::encipher("<settings/>", &problem);
    ASSERT_TRUE(body) << problem;
    http->respond(GameEnv::settingsUrl(), plat::HttpResult::response(200, *body));
    enterStage();
    EXPECT_EQ(scenesNamed("gameenv"), 0u) << "the environment's root lives in the persistent scene";
    // A second environment would bring a new store and lose the values already set. Comparing the
    // pointers catches that even when the stored values happen to match.
    EXPECT_EQ(GameStat::instance(), store) << "the state store is still the first one";
    GameStat::set値("ステージ", "90");
    EXPECT_EQ(GameStat::get値("ステージ", ""), "90");
}

TEST_F(GamebaseTest, TheCloseButtonMarginIsReadTolerantly) {
    struct Case {
        const char* margin;  // nullptr: no entry
        float y;
        bool logged;
    };
    // The close button waits at y 488 in the ui scene.
    const Case cases[] = {{nullptr, 488, false}, {"40", 528, false}, {"-8", 480, false},
                          {"4O", 488, true},     {"", 488, true},     {"12.5", 488, true}};
    environmentReady();
    for (const auto& c : cases) {
        if (c.margin) prefs->setString("広告とボタンの余白", c.margin);
        else prefs->deleteKey("広告とボタンの余白");
        // Entering the stage is what reads the margin, so the mark has to come before it.
        const size_t mark = plat::Log::size();
        enterStage();
        plat::Node* close = node("閉じるボタン");
        ASSERT_NE(close, nullptr);
        EXPECT_FLOAT_EQ(close->rect.y, c.y) << (c.margin ? c.margin : "absent");
        EXPECT_EQ(count("数値として読めません key=広告とボタンの余白", mark), c.logged ? 1u : 0u);
    }
}

TEST_F(GamebaseTest, TheCloseButtonOffsetTruncatesTheStoredPosition) {
    environmentReady();
    prefs->setString("広告とボタンの余白", "40");
    GameEnv::シーン移動("st80");
    // After two frames the ui scene exists but the stage's set-up has not run, which is the one
    // moment to change the position it will read.
    frames(2);
    node("閉じるボタン")->rect.y = -12.7f;
    frames(1);
    ASSERT_EQ(stage()->setups, 1);
    // The stored -12.7 is cut towards zero to -12 before 40 is added, giving 28. Rounding down
    // would give 27, and keeping the fraction 27.3.
    EXPECT_FLOAT_EQ(node("閉じるボタン")->rect.y, 28);
}

TEST_F(GamebaseTest, EveryObjectTheShellLooksUpIsInTheShellScenes) {
    environmentReady();
    fakeAds();
    enterStage();
    // The calls from here on walk through the menu, hint, debug, clear and joint screens so that
    // their look-ups by name are run. One object renamed in a scene then shows up by name in the
    // list of misses.
    base()->onTapHELPボタン(nullptr);
    frames(2);
    front()->onTap閉じるボタンinメニュー(nullptr);
    front()->ヒント画面->ヒント画面表示("9001");
    front()->ヒント画面->onTapヒントボタン(nullptr, gamefront_hint::ヒント種類::ヒント2);
    base()->onTapDEBUGボタン(nullptr);
    base()->クリア表示();
    base()->ジョイント表示();
    front()->ジョイント画面表示();
    base()->セリフ閉じる();
    EXPECT_EQ(porumea::test::lookUpMisses(), std::vector<std::string>{});
}

class CloseUpTest : public ShellWorld {
protected:
    void SetUp() override {
        environmentReady();
        fakeAds();
        enterStage();
        up = base()->UpViews.get();
        ASSERT_NE(up, nullptr);
    }
    // Borrowed from the stage's base, which owns it; the pointer is good only as long as this
    // stage is loaded.
    GameViewsForFront* up = nullptr;
};

TEST_F(CloseUpTest, TheCloseButtonWithNoCloseUpOnlySwitchesItselfOffAndWantsTheNormalFooter) {
    // Set by hand to a state that no open close-up accounts for, so the test sees the button put
    // it right.
    gamebase::現在のフッター = "up";
    object("閉じるボタン")->setアクティブ(true);
    base()->onTap閉じるボタン();
    EXPECT_FALSE(active("閉じるボタン"));
    EXPECT_EQ(gamebase::現在のフッター, "normal");
    EXPECT_FALSE(up->表示中か);
}

// Close-ups form a stack. The close button removes the top one and stays on while another lies
// beneath, so it takes two taps to reach the empty stack.
TEST_F(CloseUpTest, ClosingTheTopOfTwoCloseUpsShowsTheLowerOneWithTheCloseButtonOn) {
    up->showTop("up_a");
    up->showTop("up_b");
    EXPECT_TRUE(active("閉じるボタン"));
    EXPECT_TRUE(tap("閉じるボタン"));
    EXPECT_EQ(up->表示中のview名(), "up_a");
    EXPECT_TRUE(active("閉じるボタン"));
    EXPECT_TRUE(tap("閉じるボタン"));
    EXPECT_FALSE(up->表示中か);
    EXPECT_FALSE(active("閉じるボタン"));
    EXPECT_FALSE(tap("閉じるボタン")) << "an inactive close button takes no tap";
}

TEST_F(CloseUpTest, TheSelectedItemTappedAgainOpensItsCloseUpAndTheCloseButtonEndsIt) {
    base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
    ASSERT_TRUE(tap("アイテム00"));
    EXPECT_EQ(base()->itembox->選択中アイテム名, "z_itm_key");
    EXPECT_FALSE(up->表示中か) << "the first tap only selects";
    ASSERT_TRUE(tap("アイテム00"));
    EXPECT_EQ(up->表示中のview名(), "z_itm_key");
    EXPECT_TRUE(base()->アイテムアップ中);
    EXPECT_TRUE(active("閉じるボタン"));
    EXPECT_EQ(gamebase::現在のフッター, "up");

    // The item is still selected, so a single tap opens it again. Without closing the old close-up
    // first the stack would hold two views.
    ASSERT_TRUE(tap("アイテム00"));
    EXPECT_EQ(up->views数(), 1) << "the open item close-up was closed before the same one was pushed";
    EXPECT_EQ(up->表示中のview名(), "z_itm_key");
    EXPECT_EQ(gamebase::現在のフッター, "up");

    ASSERT_TRUE(tap("閉じるボタン"));
    EXPECT_FALSE(up->表示中か);
    EXPECT_FALSE(base()->アイテムアップ中);
    EXPECT_EQ(gamebase::現在のフッター, "normal");
}

TEST_F(CloseUpTest, AnItemCloseUpOverALockCloseUpReplacesOnlyItself) {
    base()->itembox->setitem("z_itm_key", "Images/Stage/test/itm_key");
    base()->itembox->setitem("z_itm_coin", "Images/Stage/test/itm_coin");
    up->showTop("up_a");
    base()->onShowCallアイテムボックス("z_itm_key");
    base()->onShowCallアイテムボックス("z_itm_coin");
    // The coin replaces the key, and the lock close-up underneath is kept: up_a and the coin make
    // two. Closing the coin therefore uncovers up_a and leaves the close button on.
    EXPECT_EQ(up->views数(), 2);
    EXPECT_EQ(up->表示中のview名(), "z_itm_coin");
    base()->onTap閉じるボタン();
    EXPECT_EQ(up->表示中のview名(), "up_a");
    EXPECT_TRUE(active("閉じるボタン"));
}

TEST_F(CloseUpTest, TheDebugButtonIsOffUnlessTheConfigurationAsksForIt) {
    EXPECT_FALSE(active("DEBUGボタン"));
    EXPECT_FALSE(tap("DEBUGボタン"));
    EXPECT_FALSE(base()->スクロール表示中);
}

class DebugTest : public CloseUpTest {
protected:
    void SetUp() override {
        // Written before the base set-up, which enters the stage; the debug button is already
        // expected to be on when the test body starts.
        config->set("debug", "true");
        CloseUpTest::SetUp();
    }
};

TEST_F(DebugTest, TheDebugButtonBringsTheStateDumpOnScreenAndTakesItAwayAgain) {
    EXPECT_TRUE(active("DEBUGボタン"));
    GameStat::set値("ステージ", "90");
    GameStat::set状態("itm_key", true);
    ASSERT_TRUE(tap("DEBUGボタン"));
    plat::Node* panel = node("DEBUGスクロール");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->rect.x, 0);
    EXPECT_TRUE(base()->スクロール表示中);
    // The dump holds one "name[value]" per line, here in the order the two entries were set.
    EXPECT_EQ(text("DEBUGフラグリスト"), "ステージ[90]\nitm_key[true]\n");
    ASSERT_TRUE(tap("DEBUGボタン")) << "the button stays reachable over its panel";
    // The panel is not destroyed but moved aside to x 1000, so the same node can be checked again.
    EXPECT_FLOAT_EQ(panel->rect.x, 1000);
    EXPECT_FALSE(base()->スクロール表示中);
}

TEST_F(CloseUpTest, TheItemArrowsPageTheBoxWithASound) {
    // Seven items are more than one page shows, which is what switches the right arrow on.
    for (int i = 0; i < 7; ++i) base()->itembox->setitem("z_itm_" + std::to_string(i), "Images/Stage/test/itm");
    EXPECT_TRUE(active("アイテム右ボタン"));
    audio->events.clear();
    ASSERT_TRUE(tap("アイテム右ボタン"));
    EXPECT_EQ(base()->itembox->アイテムpos, 1);
    ASSERT_FALSE(audio->events.empty());
    EXPECT_EQ(audio->events.front().item, "ok");
    // The page index changes with the tap, but the box slides; these frames let it come to rest at
    // -790 before its position is compared.
    frames(14);
    EXPECT_FLOAT_EQ(node("アイテムボックス")->rect.x, -790);
    ASSERT_TRUE(tap("アイテム左ボタン"));
    EXPECT_EQ(base()->itembox->アイテムpos, 0);
}

}  // namespace
}  // namespace shelltest
