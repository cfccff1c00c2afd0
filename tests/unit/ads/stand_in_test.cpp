/*
 * Drives the simulated nend and iron ad interfaces through a plat::Engine and checks the events,
 * messages, overlays and log lines that come out. Calls such as Load or init put work into the
 * engine's current Network, and the tests step the engine to let the answers arrive, so most
 * checks follow a step or a run of frames. Failures are planted in the Network beforehand and used
 * up by later calls. The log is shared by the whole process, which is why the fixture empties it
 * before each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/ads/iron.h"
#include "platform/ads/nend.h"
#include "platform/ads/network.h"
#include "platform/codec/config.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace {

using namespace plat::ads;

class StandIn : public ::testing::Test {
protected:
    // Without the clear, a check through logged() could be met by a line that an earlier test left
    // behind. The config set here is empty, so settings start at their defaults.
    StandIn() {
        plat::Log::setEcho(false);
        plat::Log::clear();
        engine.setService<plat::Config>(config);
    }
    // Asks for the current network at every call, because which one is current changes as engines
    // come and go.
    Network& net() { return Network::current(); }
    static bool logged(std::string_view t) { return plat::Log::contains(t); }

    plat::Engine engine;
    std::shared_ptr<plat::Config> config = std::make_shared<plat::Config>();
};

// Records the native side's messages to one object.
struct Receiver : plat::Component, nend::MessageReceiver {
    std::vector<std::string> got;
    // Accepts every method name, so an unexpected message lands in the list and breaks an exact
    // comparison.
    bool receiveMessage(std::string_view method, const std::string& message) override {
        got.push_back(std::string(method) + "(" + message + ")");
        return true;
    }
};

// The handlers run in the order they subscribed: raise(1) gives 1 from the owned handler, then the
// second throws, and the third still adds 1 * 10 = 10.
TEST(AdEvent, DropsHandlersWhoseOwnerHasDiedAndSurvivesThrowingOnes) {
    plat::Log::setEcho(false);
    Event<int> e;
    std::vector<int> seen;
    auto owner = std::make_unique<plat::Node>("owner");
    e.subscribe(owner.get(), [&](int v) { seen.push_back(v); });
    e.subscribe([](int) { throw std::runtime_error("handler failed"); });
    int id = e.subscribe([&](int v) { seen.push_back(v * 10); });
    e.raise(1);
    EXPECT_EQ(seen, (std::vector<int>{1, 10}));
    // Only the node is destroyed here; nobody unsubscribes its handler. With the third handler
    // removed by id, the throwing one is all that remains, hence the count of 1. The count is read
    // after raise(2), so the check holds whether a dead owner's handler goes at once or at the
    // next raise.
    owner.reset();
    e.unsubscribe(id);
    seen.clear();
    EXPECT_NO_THROW(e.raise(2));
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(e.count(), 1u);
    EXPECT_TRUE(plat::Log::contains("handler failed"));
}

TEST_F(StandIn, EveryStandInIsPerEngineAndAnswersAFrameLater) {
    Network* first = &net();
    int runs = 0;
    net().afterFrames(1, [&] { ++runs; });
    EXPECT_EQ(runs, 0);
    engine.step();
    EXPECT_EQ(runs, 1);
    {
        // While this second engine lives, its network is the current one; leaving the scope must
        // bring the first back.
        plat::Engine other;
        EXPECT_NE(&Network::current(), first);
    }
    EXPECT_EQ(&Network::current(), first);
}

TEST_F(StandIn, FailuresAreCountedOrSticky) {
    // Plants two failures. Only a call that matches provider, kind and stage uses one up: the
    // first takes the count to 1, the Show and Iron calls leave it there, the next match takes it
    // to 0 and the last finds none.
    net().failNext(Provider::Nend, AdKind::Video, Stage::Load, 2);
    EXPECT_TRUE(net().takeFailure(Provider::Nend, AdKind::Video, Stage::Load));
    EXPECT_FALSE(net().takeFailure(Provider::Nend, AdKind::Video, Stage::Show));
    EXPECT_FALSE(net().takeFailure(Provider::Iron, AdKind::Video, Stage::Load));
    EXPECT_TRUE(net().takeFailure(Provider::Nend, AdKind::Video, Stage::Load));
    EXPECT_FALSE(net().takeFailure(Provider::Nend, AdKind::Video, Stage::Load));
    net().failAlways(Provider::Iron, AdKind::Banner, Stage::Show);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(net().takeFailure(Provider::Iron, AdKind::Banner, Stage::Show));
    net().clearFailures();
    EXPECT_FALSE(net().takeFailure(Provider::Iron, AdKind::Banner, Stage::Show));
}

TEST_F(StandIn, VideoLengthComesFromTheSetting) {
    struct Case {
        const char* setting;  // nullptr: not set
        double seconds;
    };
    // An unset, empty, negative or non-numeric setting falls back to 3 seconds, while fractions
    // are accepted.
    const Case cases[] = {{nullptr, 3}, {"5", 5}, {"0.5", 0.5}, {"soon", 3}, {"-1", 3}, {"", 3}};
    for (const auto& c : cases) {
        auto cfg = std::make_shared<plat::Config>();
        if (c.setting) cfg->set("ad_video_seconds", c.setting);
        // The same engine gets a new config for each case, so the length has to follow the config
        // in force at the time of the call.
        engine.setService<plat::Config>(cfg);
        EXPECT_DOUBLE_EQ(net().videoSeconds(), c.seconds) << (c.setting ? c.setting : "(none)");
    }
    EXPECT_TRUE(logged("ads: ad_video_seconds is not a number of seconds: \"soon\""));
    // The last case left a setting that yields 3, so reading 1 shows that an explicit length wins
    // over the config.
    net().setVideoSeconds(1);
    EXPECT_DOUBLE_EQ(net().videoSeconds(), 1);
}

TEST_F(StandIn, FullScreenOverlaysTakeEveryTap) {
    int taps = 0;
    net().addOverlay(Overlay{0, "nend", "banner320x50", "フッター", "b", 0, 1036, 640, 100, false});
    // The point lies inside the banner, which covers y from 1036 to 1136, and still nothing is
    // hit.
    EXPECT_EQ(engine.hitTest({320, 1100}).hit, nullptr);  // banners let taps through
    int id = net().addOverlay(Overlay{0, "iron", "interstitial", "", "iron interstitial", 0, 0, 640, 1136, true},
                              [&] { ++taps; });
    auto shown = net().overlays();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].fullScreen);
    // A queued tap is handled by the next step, whereas tapFullScreen() below runs the handler at
    // once, so the count goes from 1 to 2 without a step.
    engine.queueTap({10, 10});
    engine.step();
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(net().tapFullScreen());
    EXPECT_EQ(taps, 2);
    net().removeOverlay(id);
    EXPECT_FALSE(net().hasFullScreen());
    EXPECT_EQ(engine.hitTest({10, 10}).hit, nullptr);
    // The banner is still up, but it does not count as full screen, so there is nothing to tap.
    EXPECT_FALSE(net().tapFullScreen());
}

TEST_F(StandIn, NativeBannerParsesItsParameterString) {
    plat::Node* n = engine.scenes().persistentScene().addRoot(std::make_unique<plat::Node>("a:b"));
    auto* r = n->addComponent<Receiver>();
    auto& native = nend::NativeInterfaceFactory::CreateBannerAdInterface();
    struct Case {
        const char* params;
        bool accepted;
    };
    // An accepted string has 14 fields here. The fifth case has 13 and is refused, as are a spot
    // id or flag that does not parse and a 7 in the fifth field.
    const Case cases[] = {
        {"x:key:12:true:0:40:0:0:0:0:0:0:0:0", true},
        {"x:key:twelve:true:0:40:0:0:0:0:0:0:0:0", false},
        {"x:key:12:yes:0:40:0:0:0:0:0:0:0:0", false},
        {"x:key:12:true:7:40:0:0:0:0:0:0:0:0", false},
        {"x:key:12:true:0:40:0:0:0:0:0:0:0", false},
        {"x:key:12:true:3:34:1.5:0:0:0:0:0:0:1", true},
    };
    for (const auto& c : cases) {
        // Removes what an accepted case created, or exists() would stay true for a refused one
        // after it.
        native.DestroyBanner("x");
        native.TryCreateBanner(c.params);
        EXPECT_EQ(native.exists("x"), c.accepted) << c.params;
    }
    EXPECT_TRUE(logged("nend-sdk: banner rejected (spot id)"));
    // An object name may itself hold ":".
    native.TryCreateBanner("a:b:key:12:true:0:8:0:0:0:0:0:0:0:0");
    // This string has 15 fields, one more than the accepted cases above, so the surplus has to go
    // to the name at the front.
    EXPECT_TRUE(native.exists("a:b"));
    engine.step();
    EXPECT_EQ(r->got, (std::vector<std::string>{"NendAdView_OnFinishLoad()", "NendAdView_OnReceiveAd()"}));
    native.ShowBanner("a:b");
    auto shown = net().overlays();
    // Banner "x" from the last case still exists but was never shown, so a single overlay proves
    // that creating a banner does not display it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FLOAT_EQ(shown[0].y, 1036);
    EXPECT_EQ(shown[0].slot, "a:b");
}

TEST_F(StandIn, IronVideoBecomesAvailableAfterInitAndAgainAfterEachClose) {
    std::vector<std::string> seen;
    auto& ev = iron::IronSource::events();
    ev.RewardedVideoAvailabilityChanged.subscribe([&](bool a) { seen.push_back(a ? "available" : "unavailable"); });
    ev.RewardedVideoRewarded.subscribe([&](const iron::Placement&) { seen.push_back("rewarded"); });
    ev.RewardedVideoClosed.subscribe([&] { seen.push_back("closed"); });
    EXPECT_FALSE(iron::IronSource::isRewardedVideoAvailable());
    iron::IronSource::init("K", {"rewardedvideo"});
    engine.step();
    EXPECT_TRUE(iron::IronSource::isRewardedVideoAvailable());
    iron::IronSource::showRewardedVideo();
    // Just past the default video length of 3 seconds; the two frames after it leave room for the
    // close and the next availability.
    engine.runSeconds(3.1);
    engine.runFrames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"available", "unavailable", "rewarded", "closed", "available"}));
    EXPECT_TRUE(logged("iron-sdk: init units=rewardedvideo"));
}

// Keys are secrets of the maker's accounts: the log names spots and slots, never a key.
TEST_F(StandIn, NoKeyReachesTheLog) {
    struct Case {
        const char* what;
        std::function<void()> call;
        const char* logged;
    };
    auto& banners = nend::NativeInterfaceFactory::CreateBannerAdInterface();
    std::unique_ptr<nend::NendAdRewardedVideo> video;
    plat::Node* n = engine.scenes().persistentScene().addRoot(std::make_unique<plat::Node>("interstitial"));
    auto* interstitial = n->addComponent<nend::NendAdInterstitial>();
    // Each case also names a line that must appear, so the search for keys at the end cannot pass
    // merely because nothing was logged.
    const Case cases[] = {
        {"iron init", [] { iron::IronSource::init("SECRET-iron", {"interstitial"}); }, "iron-sdk: init units=interstitial"},
        {"nend banner", [&] { banners.TryCreateBanner("フッター:SECRET-banner:3174:true:0:40:0:0:0:0:0:0:0:0"); },
         "nend-sdk: banner create フッター spot=3174"},
        {"nend banner refused", [&] { banners.TryCreateBanner("フッター:SECRET-banner:x:true:0:40:0:0:0:0:0:0:0:0"); },
         "nend-sdk: banner rejected (spot id): フッター"},
        {"nend banner short", [&] { banners.TryCreateBanner("SECRET-banner:3174"); }, "banner rejected (too few fields)"},
        {"nend interstitial", [&] { interstitial->Load("SECRET-interstitial", "455"); },
         "nend-sdk: interstitial load spotid=455"},
        {"nend video", [&] { video = nend::NendAdRewardedVideo::NewVideoAd(104, "SECRET-video"); },
         "nend-sdk: video new spot=104"},
    };
    for (const auto& c : cases) {
        c.call();
        engine.step();
        EXPECT_TRUE(logged(c.logged)) << c.what;
    }
    EXPECT_EQ(video->toString(), "NendAdRewardedVideo(spot=104)");
    video->Load();
    // Lets the load's answer arrive, so that its log lines are searched as well.
    engine.runFrames(3);
    for (const auto& l : plat::Log::lines()) EXPECT_EQ(l.text.find("SECRET"), std::string::npos) << l.text;
}

TEST_F(StandIn, NendVideoFailuresAreReportedAsEvents) {
    auto v = nend::NendAdRewardedVideo::NewVideoAd(5, "key");
    std::vector<std::string> seen;
    v->AdFailedToLoad.subscribe([&](int code) { seen.push_back("load failed " + std::to_string(code)); });
    v->AdFailedToPlay.subscribe([&] { seen.push_back("play failed"); });
    v->AdLoaded.subscribe([&] { seen.push_back("loaded"); });
    // Hits the first Load only. The Show after it has no loaded video and reports a play failure,
    // and the second Load succeeds because the planted failure is used up.
    net().failNext(Provider::Nend, AdKind::Video, Stage::Load);
    v->Load();
    engine.step();
    v->Show();
    engine.step();
    v->Load();
    engine.step();
    EXPECT_TRUE(v->IsLoaded());
    EXPECT_EQ(seen, (std::vector<std::string>{"load failed 204", "play failed", "loaded"}));
}

}  // namespace
