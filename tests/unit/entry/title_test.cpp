/*
 * Tests the two title scripts from the boot scene onwards: the fading cover, the buttons and their
 * views, the maker links, the own-app page, and the environment being added when the title comes
 * first. The Title fixture boots to an idle title, and saveSomething() gives a test saved data
 * whose survival or loss it can check. Title2 builds on it with a small scene text for the second
 * script, and calls handlers directly where that scene has no button. Settings that the boot loads
 * have to be changed before it runs, while link addresses are read at the tap.
 */
#include "ad/webview_with_easy_margin.h"
#include "entry/title.h"
#include "entry_world.h"
#include "tests/support/look_up_misses.h"

namespace {

using entry::title;
using entry::title2;

class Title : public EntryWorld {
protected:
    // From boot to a title whose buttons are bound and whose loading cover has gone.
    void toIdleTitle() {
        bootToTitle();
        // Longer than the 1.2 seconds after which the first test below finds the cover gone, so
        // the buttons take taps from here on.
        engine.runSeconds(1.5);
    }
    // As toIdleTitle, with the own-app page asked for by the stored entry (the settings lack it,
    // so the stored "yes" stays): the page and its close button come up.
    void toIdleTitleWithTheOwnAppPage() {
        // Both changes come before the boot, since the title decides about the page as it comes
        // up.
        prefs->setString("自社広告表示", "yes");
        settings = withoutElement(settings, "name=\"自社広告表示\"", "<conf", "/>");
        toIdleTitle();
        ASSERT_TRUE(so("自社広告閉じる")->getアクティブ());
    }
    // Null either when the frame is not active or when it carries no web view, so a null result
    // means that no page is up.
    com::quorbel::WebviewWithEasyMargin* page() {
        plat::Node* frame = engine.scenes().findActive("自社広告枠");
        return frame ? frame->getComponent<com::quorbel::WebviewWithEasyMargin>() : nullptr;
    }
    // Stores one value and one flag, so that tests can follow both kinds of entry.
    void saveSomething() {
        adv::GameStat::set値("最終クリア", "3");
        adv::GameStat::set状態("proc_1入力成功", true);
    }
};

// The hit test must return the cover itself while it fades, not merely something other than the
// button. YES stays unreachable afterwards because its view is not the one shown.
TEST_F(Title, ShowsTitleAndFadesItsCoverBeforeTheButtonsTakeTaps) {
    bootToTitle();
    engine.step();
    EXPECT_EQ(shownView(), "Title");
    // The cover lies over everything while it fades.
    EXPECT_EQ(hitAt("newgame").hit, engine.scenes().findActive("ロードフェード"));
    engine.runSeconds(1.2);
    EXPECT_FALSE(so("ロードフェード")->getアクティブ());
    EXPECT_TRUE(reachable("newgame"));
    EXPECT_TRUE(reachable("continue"));
    EXPECT_FALSE(reachable("YES"));
}

TEST_F(Title, NewGameThenNoKeepsTheSavedGame) {
    toIdleTitle();
    saveSomething();
    tap("newgame");
    EXPECT_TRUE(played("ok"));
    EXPECT_EQ(shownView(), "Caution");
    EXPECT_FALSE(reachable("newgame"));
    tap("NO");
    EXPECT_TRUE(played("cancel"));
    EXPECT_EQ(shownView(), "Title");
    EXPECT_EQ(adv::GameStat::get値("最終クリア", "none"), "3");
    EXPECT_TRUE(adv::GameStat::get状態("proc_1入力成功", false));
    // A scene change is applied at the end of a frame, so one wrongly requested by NO would have
    // happened by now.
    engine.runFrames(2);
    EXPECT_TRUE(loaded("title"));
}

// The one tap on YES both empties the store and moves to stage zero, so both can be checked
// without a further frame.
TEST_F(Title, NewGameThenYesEmptiesTheSavedGameAndStartsStageZero) {
    toIdleTitle();
    saveSomething();
    tap("newgame");
    tap("YES");
    EXPECT_TRUE(adv::GameStat::instance()->状態リスト().empty());
    // Saved too: a restart reads the empty state back.
    EXPECT_EQ(adv::GameStat::Load(adv::GameStat::entryName(0))->size(), 0u);
    EXPECT_TRUE(loaded("st0"));
    EXPECT_FALSE(loaded("title"));
}

// Leads to the same scene as a new game, although stage 3 is recorded as cleared; what differs is
// that the saved state is kept.
TEST_F(Title, ContinueGoesToStageZeroWithTheSavedGame) {
    toIdleTitle();
    saveSomething();
    tap("continue");
    EXPECT_TRUE(loaded("st0"));
    EXPECT_EQ(adv::GameStat::get値("最終クリア", "none"), "3");
}

TEST_F(Title, MakerLinksOpenTheConfiguredAddressesWithoutSound) {
    struct Case {
        const char* button;
        const char* address;
    };
    const Case cases[] = {{"もるぺアプリ", "https://example.invalid/app-store"},
                          {"もるぺライン", "https://example.invalid/messenger"},
                          {"もるぺTwitter", "https://example.invalid/social"}};
    toIdleTitle();
    for (const Case& c : cases) {
        // Emptied on each round, so the comparison sees the current link alone and also catches
        // one that opens twice.
        links->opened.clear();
        audio->events.clear();
        tap(c.button);
        EXPECT_EQ(links->opened, std::vector<std::string>{c.address}) << c.button;
        EXPECT_TRUE(audio->events.empty()) << c.button;
    }
}

TEST_F(Title, AMakerLinkOfAnotherSchemeIsRefusedLikeEveryOtherLink) {
    // Three addresses with other schemes, one with none, and one that starts with https but
    // contains a line break.
    const char* const refused[] = {"javascript:alert(1)", "file:///etc/passwd", "intent://x", "example.invalid/page",
                                   "https://example.invalid/a\nb"};
    toIdleTitle();
    for (const char* address : refused) {
        // Changed while the title is already up: the test can pass only if the address is read at
        // the tap, since the one set earlier would open.
        config->set("messenger_url", address);
        links->opened.clear();
        plat::Log::clear();
        tap("もるぺライン");
        EXPECT_TRUE(links->opened.empty()) << address;
        EXPECT_TRUE(logged("url=")) << address;
    }
}

// Boot, both title views, the own-app page, the links and the stage select: every object their
// scripts look up by name is in their scenes.
TEST_F(Title, EveryObjectBootTitleAndSelectLookUpIsInTheirScenes) {
    toIdleTitleWithTheOwnAppPage();
    tap("自社広告閉じる");
    tap("newgame");
    tap("NO");
    for (const char* link : {"もるぺアプリ", "もるぺライン", "もるぺTwitter"}) tap(link);
    engine.scenes().requestLoad("select", true);
    engine.runFrames(2);
    ASSERT_TRUE(loaded("select"));
    tap("戻る");
    engine.runFrames(2);
    EXPECT_EQ(porumea::test::lookUpMisses(), std::vector<std::string>{});
}

// An empty setting is a case of its own: the log names the setting that has to be filled in.
TEST_F(Title, AnUnsetLinkIsLoggedAndNotOpened) {
    config->set("social_url", "");
    toIdleTitle();
    tap("もるぺTwitter");
    EXPECT_TRUE(links->opened.empty());
    EXPECT_TRUE(logged("title: the setting social_url is empty; the link is not opened"));
}

TEST_F(Title, TheOwnAppPageComesUpOnTheFirstVisitOnlyAndItsButtonClosesIt) {
    settings = withoutElement(settings, "name=\"自社広告表示\"", "<conf", "/>");
    // Replacing zero characters inserts the text in front of the closing tag. The existing slot
    // was removed just before, so the document holds one entry of this name, with the value yes.
    settings.replace(settings.find("</settings>"), 0, "<conf name=\"自社広告表示\" value=\"yes\"/>");
    toIdleTitle();
    ASSERT_NE(page(), nullptr);
    EXPECT_EQ(page()->url, std::string(kServer) + "/webview/ourapp/oneapp.php?os=android&version=100&aid=10048&u=" +
                               prefs->getString("uuid", ""));
    EXPECT_TRUE(so("自社広告閉じる")->getアクティブ());
    tap("自社広告閉じる");
    EXPECT_TRUE(played("cancel"));
    EXPECT_FALSE(so("自社広告閉じる")->getアクティブ());

    // Loads the title a second time in the same run. The setting still says yes, yet no page comes
    // up and the log gives the reason.
    engine.scenes().requestLoad("title", false);
    engine.runSeconds(1.5);
    EXPECT_TRUE(logged("すでに表示済み"));
    EXPECT_EQ(page(), nullptr);
    EXPECT_FALSE(so("自社広告閉じる")->getアクティブ());
}

TEST_F(Title, NewGameWithTheOwnAppPageOpenClosesItFirst) {
    toIdleTitleWithTheOwnAppPage();
    tap("newgame");
    EXPECT_FALSE(so("自社広告閉じる")->getアクティブ());
    EXPECT_EQ(shownView(), "Caution");
}

TEST_F(Title, AsTheFirstSceneItAddsTheEnvironmentAndStartsTheSettingsWithoutWaiting) {
    // Holding the answers back keeps the settings outstanding for the whole test. The title must
    // still show its view and free its buttons, with exactly one settings request sent.
    http->hold(true);
    start("title");
    EXPECT_FALSE(loaded("gameenv"));
    engine.step();  // start: the environment is requested
    engine.step();
    EXPECT_TRUE(loaded("gameenv"));
    EXPECT_EQ(http->countRequests(GameEnv::settingsUrl()), 1u);
    EXPECT_EQ(shownView(), "Title");
    engine.runSeconds(1.5);
    EXPECT_TRUE(reachable("newgame"));
    EXPECT_FALSE(GameEnv::is設定完了());
}

TEST_F(Title, AnEnvironmentWithoutSettingsGetsItsEnvironmentSceneAgainAndKeepsItsStore) {
    // Sets up an environment that exists but has not loaded its settings, then lets the title
    // replace the scenes.
    engine.scenes().loadNow("gameenv", true);
    engine.step();
    // The address is kept so that later checks can tell the same store from a new one holding
    // equal data.
    adv::GameStat* store = adv::GameStat::instance();
    ASSERT_NE(store, nullptr);
    saveSomething();
    ASSERT_FALSE(GameEnv::is設定完了());

    start("title");
    engine.step();
    engine.step();
    EXPECT_TRUE(loaded("gameenv")) << "the environment scene is added again";
    EXPECT_EQ(http->countRequests(GameEnv::settingsUrl()), 1u);
    engine.runSeconds(1.5);
    EXPECT_TRUE(GameEnv::is設定完了());
    EXPECT_EQ(adv::GameStat::instance(), store);

    tap("continue");
    engine.runFrames(2);
    EXPECT_TRUE(loaded("st0"));
    EXPECT_EQ(adv::GameStat::instance(), store);
    // A write after the stage has loaded would log the missing store if it had gone with the scene
    // change.
    adv::GameStat::set値("ステージ", "0");
    EXPECT_FALSE(logged("no game-state store"));
    EXPECT_EQ(adv::GameStat::get値("最終クリア", "none"), "3");
}

// The second title, on a scene of its own.
class Title2 : public Title {
protected:
    // Runs after the base constructor has registered the components, which this scene text names.
    // The scene has no continue or YES button, so the tests for those call the script's methods
    // directly.
    Title2() {
        addScene(R"(scene Test/Scene/title2
node Canvas
  Canvas
  node views
    rect stretch
    GameViews
    node Title
      GameView
      node select
        rect 0 200 300 100
        Image
        Button
        SceneObject
      node newgame
        rect 0 0 300 100
        Image
        Button
        SceneObject
      node もるぺアプリ
        rect 0 -200 300 100
        Image
        Button
        SceneObject
  node 自社広告枠
    rect 0 0 600 800
  node 自社広告閉じる
    rect 260 470 80 80
    Image
    Button
    SceneObject 表示可=false タップ可=false
  node ロードフェード
    rect stretch
    Image raycast=true
    SceneObject
node title2
  title2 webviewのサイズ指定用=自社広告枠
)",
                 "title2.scene");
    }
    // Goes through the first title so that the environment and settings are in place, then
    // replaces it with the second.
    void toIdleTitle2() {
        bootToTitle();
        engine.scenes().requestLoad("title2", false);
        engine.runSeconds(1.5);
        ASSERT_TRUE(loaded("title2"));
    }
};

// Unlike the first title, there is no caution view in between, and the saved value survives.
TEST_F(Title2, NewGameStartsStageZeroWithoutClearing) {
    toIdleTitle2();
    saveSomething();
    tap("newgame");
    EXPECT_TRUE(loaded("st0"));
    EXPECT_EQ(adv::GameStat::get値("最終クリア", "none"), "3");
}

// The select screen is added over the title, so title2 stays loaded while its buttons are covered.
TEST_F(Title2, SelectAddsTheStageSelectOverTheTitle) {
    toIdleTitle2();
    tap("select");
    EXPECT_TRUE(played("ok"));
    EXPECT_TRUE(loaded("select"));
    EXPECT_TRUE(loaded("title2"));
    EXPECT_FALSE(reachable("もるぺアプリ"));
}

TEST_F(Title2, ContinueFollowsThePlaceTable) {
    struct Case {
        const char* place;  // nullptr: no entry
        const char* stage;  // nullptr: stays
    };
    const Case cases[] = {{nullptr, "st1"}, {"PC室", "st1"}, {"理科室", "st2"},
                          {"美術室", "st3"}, {"調理室", "st4"}, {"屋上", nullptr}};
    toIdleTitle2();
    for (const Case& c : cases) {
        const std::string label = c.place ? c.place : "no entry";
        // A null place removes the key, which tests an absent entry rather than an empty one.
        // Absent and PC室 both lead to st1, and 屋上 matches no stage.
        if (c.place) prefs->setString("場所", c.place);
        else prefs->deleteKey("場所");
        // Looked up again on each round, because the title scene was replaced by the stage and
        // loaded anew, so an earlier pointer would no longer be valid.
        auto* script = engine.scenes().findActive("title2")->getComponent<title2>();
        ASSERT_NE(script, nullptr) << label;
        script->onTapcontinue(nullptr);
        engine.step();
        if (!c.stage) {
            EXPECT_TRUE(loaded("title2")) << label;
            // The expected message contains 屋上 literally, so a further case that stays on the
            // title would need its own text here.
            EXPECT_TRUE(logged("title2: no stage for the place \"屋上\" (場所); staying on the title"));
            continue;
        }
        EXPECT_TRUE(loaded(c.stage)) << label;
        engine.scenes().requestLoad("title2", false);
        engine.step();
    }
}

TEST_F(Title2, YesSetsThePlaceAndEmptiesTheSavedGame) {
    toIdleTitle2();
    saveSomething();
    prefs->setString("場所", "美術室");
    // The place and the emptied state are checked before a frame runs, so both must change within
    // the call; the scene follows with the step. It is st0 that loads, although the table above
    // sends PC室 to st1.
    engine.scenes().findActive("title2")->getComponent<title2>()->onTapYes(nullptr);
    EXPECT_EQ(prefs->getString("場所", ""), "PC室");
    EXPECT_TRUE(adv::GameStat::instance()->状態リスト().empty());
    engine.step();
    EXPECT_TRUE(loaded("st0"));
}

}  // namespace
