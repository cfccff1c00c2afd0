/*
 * Steps the boot scene frame by frame with a fake HTTP service, from the first requests to the
 * title scene. EntryWorld supplies the engine, the preferences, the settings document and the
 * failure switches, which a test must change before it starts the boot. The tests follow one
 * chain: the settings arrive, the ad slots and the resume handler are set up, and the scene
 * changes. Failures are injected along that chain to show which later steps still happen. The
 * Resume suite then pauses and resumes the booted game to check when an interstitial appears.
 */
#include <stdexcept>

#include "entry_world.h"

namespace {

using com::quorbel::ad::Ad;
using entry::boot;

class Boot : public EntryWorld {};

// Counts the recorded URLs that contain the given text anywhere, so a path with part of its query
// also works. A URL counts once even if the text occurs in it twice.
size_t requestsTo(const plat::FakeHttp& h, std::string_view page) {
    size_t n = 0;
    for (const auto& u : h.requestedUrls())
        if (u.find(page) != std::string::npos) ++n;
    return n;
}

TEST_F(Boot, OneFrameAfterItStartsTheSettingsAndTheInstallReportGoOutAndTheTitleFollowsTheSettings) {
    // Held requests stay pending until released, which lets the test look at the state between
    // sending and answer.
    http->hold(true);
    start();
    EXPECT_TRUE(loaded("boot"));
    engine.step();  // the boot sequence starts and waits one frame; the environment comes up
    EXPECT_TRUE(loaded("gameenv"));
    ASSERT_NE(GameEnv::instance(), nullptr);
    EXPECT_TRUE(http->requestedUrls().empty());
    engine.step();
    EXPECT_EQ(requestsTo(*http, "/tarnwick/c.php?os=android&version=100&aid=10048"), 1u);
    // The id is in the preferences by the time the report goes out, and the report must carry that
    // same value.
    const std::string uuid = prefs->getString("uuid", "");
    ASSERT_EQ(uuid.size(), 32u);
    EXPECT_EQ(http->countRequests(std::string(kServer) + "/tarnwick/i.php?os=android&version=100&aid=10048&u=" + uuid), 1u);

    // The settings arrive; the install report is still out.
    EXPECT_EQ(http->release(GameEnv::settingsUrl()), 1);
    // The first step after the answer handles the settings while the boot scene is still up. The
    // scenes change on the next one.
    engine.step();
    EXPECT_TRUE(boot::confloaded);
    EXPECT_EQ(engine.targetFrameRate(), 24);
    EXPECT_TRUE(loaded("boot"));
    engine.step();
    EXPECT_TRUE(loaded("title"));
    EXPECT_FALSE(loaded("boot"));
    EXPECT_EQ(http->pendingCount(), 2u) << "the install report and the hint document";
    http->releaseAll();
    engine.runFrames(3);
    EXPECT_FALSE(logged(boot::kReportFailed));
}

TEST_F(Boot, CreatesTheSixSlotsAndInstallsTheResumeHandler) {
    // Six slots are three banners, one interstitial, one video and the incentive ad.
    bootToTitle();
    for (const char* banner : {"フッター", "フッターアップ", "レクタングル"}) EXPECT_NE(Ad::getバナー(banner), nullptr) << banner;
    EXPECT_NE(Ad::getインターステシャル("起動後インターステシャル"), nullptr);
    EXPECT_NE(Ad::get動画広告("ヒント動画"), nullptr);
    EXPECT_NE(Ad::getインセンティブ広告(), nullptr);
    ASSERT_NE(GameEnv::instance(), nullptr);
    EXPECT_TRUE(static_cast<bool>(GameEnv::instance()->onアプリ再開));
    EXPECT_TRUE(GameEnv::is設定完了());
}

// Draws chance for the ad providers and fails on the given draw, as a slot's set-up might.
class FailingDraw : public plat::Random {
public:
    explicit FailingDraw(int failing) : failing_(failing) {}
    double unit() override {
        // Draws count from 1 and only an exact match throws. With 2, the first draw gives 0.5, the
        // second throws, and the third and later ones give 0.5 again.
        if (++draws_ == failing_) throw std::runtime_error("draw failed");
        return 0.5;
    }

private:
    int failing_;
    int draws_ = 0;
};

TEST_F(Boot, ASlotThatFailsIsLoggedByNameAndTheLaterSlotsTheIncentiveAndTheResumeHandlerStillComeUp) {
    // Second draw: the banner "フッターアップ".
    plat::Random::set(std::make_shared<FailingDraw>(2));
    bootToTitle();
    EXPECT_TRUE(logged("boot: the ad slot フッターアップ could not be created: draw failed")) << dumpLog();
    // The exception ends at its own slot. It must not surface as a failed environment or a failed
    // settings download.
    EXPECT_FALSE(logged("GAMEENV失敗="));
    EXPECT_FALSE(logged(boot::kLoadingFailed));
    EXPECT_NE(Ad::getバナー("フッター"), nullptr);
    EXPECT_EQ(Ad::getバナー("フッターアップ"), nullptr);
    EXPECT_NE(Ad::getバナー("レクタングル"), nullptr);
    EXPECT_NE(Ad::getインターステシャル("起動後インターステシャル"), nullptr);
    EXPECT_NE(Ad::get動画広告("ヒント動画"), nullptr);
    EXPECT_NE(Ad::getインセンティブ広告(), nullptr);
    EXPECT_TRUE(static_cast<bool>(GameEnv::instance()->onアプリ再開));
    EXPECT_EQ(engine.targetFrameRate(), 24);
}

TEST_F(Boot, WithoutAnAdManagerEverySlotIsLoggedAndTheAppStillMovesOn) {
    // This environment scene has no ad manager node, so Ad::instance() stays null while GameEnv
    // itself still comes up.
    addScene("scene MyGameAsset/Scene/gameenv\nnode GameEnv\n  GameEnv\n  node GameStat\n    GameStat\n",
             "bare-gameenv.scene");
    bootToTitle();
    EXPECT_EQ(Ad::instance(), nullptr);
    for (const char* slot : {"フッター", "フッターアップ", "レクタングル", "起動後インターステシャル", "ヒント動画", "インセンティブ広告"})
        EXPECT_TRUE(logged("boot: there is no ad manager; the ad slot " + std::string(slot) + " is not created")) << slot;
    EXPECT_TRUE(static_cast<bool>(GameEnv::instance()->onアプリ再開));
}

TEST_F(Boot, RequestsItsSceneChangeOnce) {
    // The next scene does not exist, so the boot scene stays loaded and keeps running. Had it
    // repeated its request, the 30 frames below would raise the counts above 1.
    addScene("scene Test/Scene/lostboot build=9\nnode boot\n  boot 次のシーン名=nowhere\n", "lostboot.scene");
    int changes = 0;
    start("lostboot");
    engine.step();
    ASSERT_NE(GameEnv::instance(), nullptr);
    // The hook can be set only after the first step, because that step brings up the GameEnv
    // instance.
    GameEnv::instance()->onシーン移動 = [&] { ++changes; };
    engine.runFrames(30);
    EXPECT_TRUE(boot::confloaded);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(count("scene not found: nowhere"), 1u);
    EXPECT_TRUE(loaded("lostboot"));
}

TEST_F(Boot, AFailedSettingsDownloadLeavesTheBootScreenUpForGoodAndSaysSo) {
    settingsFail = true;
    // A value other than the 24 that a successful boot sets, so the check below shows that the
    // rate was left alone.
    engine.setTargetFrameRate(30);
    start();
    // Far more frames than a normal boot takes, so a late scene change or a second download would
    // be noticed.
    engine.runFrames(100);
    EXPECT_TRUE(loaded("boot"));
    EXPECT_FALSE(loaded("title"));
    EXPECT_FALSE(boot::confloaded);
    EXPECT_EQ(count(boot::kLoadingFailed), 1u);
    EXPECT_TRUE(logged("boot: the settings could not be loaded (connection refused); the boot screen stays and the "
                       "download is not retried"));
    EXPECT_EQ(requestsTo(*http, "/tarnwick/c.php"), 1u);
    EXPECT_EQ(engine.targetFrameRate(), 30);
    EXPECT_EQ(Ad::getバナー("フッター"), nullptr);
    EXPECT_EQ(Ad::getインターステシャル("起動後インターステシャル"), nullptr);
    ASSERT_NE(GameEnv::instance(), nullptr);
    EXPECT_FALSE(static_cast<bool>(GameEnv::instance()->onアプリ再開));
    // A later resume finds no handler.
    engine.setPaused(true);
    engine.setPaused(false);
    EXPECT_FALSE(plat::ads::Network::current().hasFullScreen());
}

TEST_F(Boot, AFailedInstallReportIsLoggedAndChangesNothingElse) {
    reportFail = true;
    bootToTitle();
    engine.runFrames(2);
    EXPECT_EQ(count(boot::kReportFailed), 1u);
    EXPECT_TRUE(boot::confloaded);
}

TEST_F(Boot, ASecondBootInTheSameRunMovesOnWithoutDownloadingAgain) {
    bootToTitle();
    // Taken after the first boot, so the comparison at the end covers requests of every kind, not
    // only the settings.
    const size_t requests = http->requestedUrls().size();
    start();
    ASSERT_TRUE(loaded("boot"));
    // Allows up to five frames and stops at the title, so the test does not depend on the exact
    // frame of the change.
    for (int i = 0; i < 5 && !loaded("title"); ++i) engine.step();
    EXPECT_TRUE(loaded("title")) << dumpLog();
    EXPECT_EQ(http->requestedUrls().size(), requests);
}

// The resume handler over its three inputs.
struct ResumeCase {
    const char* adenable;  // nullptr: the settings document has no such entry
    const char* reward;    // "広告報酬発生" before the resume
    bool slot;             // the settings document has the slot "起動後インターステシャル"
    bool shown;
    const char* rewardAfter;
};

// Each case changes the settings document before the boot and the reward flag after it, then
// resumes once.
class Resume : public EntryWorld, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(Resume, ShowsTheResumeInterstitialOnlyWithAdsOnNoRewardJustShownAndASlot) {
    const ResumeCase& c = GetParam();
    // The document's own entry goes first, so the case alone decides whether "adenable" exists and
    // what it holds.
    settings = withoutElement(settings, "name=\"adenable\"", "<conf", "/>");
    // Replacing zero characters inserts the entry just before the closing tag.
    if (c.adenable)
        settings.replace(settings.find("</settings>"), 0, "<conf name=\"adenable\" value=\"" + std::string(c.adenable) + "\"/>");
    if (!c.slot) settings = withoutElement(settings, "name=\"起動後インターステシャル\"", "<waku", "</waku>");
    bootToTitle();
    engine.runFrames(3);  // the interstitial loads
    EXPECT_EQ(Ad::getインターステシャル("起動後インターステシャル") != nullptr, c.slot);
    // A missing entry must stay missing in the store. The "?" default cannot be mistaken for a
    // value from the cases.
    if (c.adenable) EXPECT_EQ(prefs->getString("adenable", "?"), c.adenable);
    else EXPECT_FALSE(prefs->hasKey("adenable"));
    prefs->setString("広告報酬発生", c.reward);

    engine.setPaused(true);
    engine.setPaused(false);
    EXPECT_EQ(plat::ads::Network::current().hasFullScreen(), c.shown);
    EXPECT_EQ(prefs->getString("広告報酬発生", "?"), c.rewardAfter);
    // The message is expected exactly when the flag changed, as from "yes" to "no". Making one
    // side a std::string compares the text and not the pointers.
    EXPECT_EQ(logged(boot::kRewardJustShown), std::string(c.rewardAfter) != c.reward);
}

// All 3 x 2 x 2 combinations of ad setting, reward and slot. Without "on" the handler leaves the
// reward flag as it was. With "on", a "yes" is reset to "no" and nothing is shown, even if there
// is no slot. Only "on", "no" and an existing slot together show the interstitial.
INSTANTIATE_TEST_SUITE_P(Matrix, Resume,
                         ::testing::Values(ResumeCase{nullptr, "no", true, false, "no"},
                                           ResumeCase{nullptr, "yes", true, false, "yes"},
                                           ResumeCase{nullptr, "no", false, false, "no"},
                                           ResumeCase{nullptr, "yes", false, false, "yes"},
                                           ResumeCase{"off", "no", true, false, "no"},
                                           ResumeCase{"off", "yes", true, false, "yes"},
                                           ResumeCase{"off", "no", false, false, "no"},
                                           ResumeCase{"off", "yes", false, false, "yes"},
                                           ResumeCase{"on", "no", true, true, "no"},
                                           ResumeCase{"on", "yes", true, false, "no"},
                                           ResumeCase{"on", "no", false, false, "no"},
                                           ResumeCase{"on", "yes", false, false, "no"}));

TEST_F(Boot, AfterARewardTheFirstResumeSkipsTheInterstitialAndTheNextShowsIt) {
    bootToTitle();
    engine.runFrames(3);
    prefs->setString("広告報酬発生", "yes");
    // The first resume uses up the reward flag, so the second finds "no" and shows the
    // interstitial.
    engine.setPaused(true);
    engine.setPaused(false);
    EXPECT_FALSE(plat::ads::Network::current().hasFullScreen());
    EXPECT_EQ(prefs->stored().count("広告報酬発生"), 1u) << "the reset is flushed";
    engine.setPaused(true);
    engine.setPaused(false);
    EXPECT_TRUE(plat::ads::Network::current().hasFullScreen());
}

}  // namespace
