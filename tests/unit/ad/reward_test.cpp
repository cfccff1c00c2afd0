/*
 * Checks what a screen hears from a rewarded video, with nend and iron behind the same
 * IMovieAttach calls. A video is built from a slot table, loaded over a few frames, shown, and
 * then runs on engine time until it ends or is tapped away. Each accepted show must give one
 * outcome, finish(false), finish(true) or error, collected in order in outcomes. Comparing that
 * whole list also catches a report that comes twice. Callbacks belong to the attachment class
 * rather than to one object, so tests that build several videos or cases have to mind what earlier
 * ones left behind.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ad/movie_attach.h"
#include "ad_world.h"
#include "platform/ads/iron.h"
#include "platform/ads/nend.h"

namespace {

using plat::ads::AdKind;
using plat::ads::Provider;
using plat::ads::Stage;

class Reward : public AdWorld {
protected:
    // The hint video slot with one provider; its ad loaded.
    ad::IMovieAttach* video(const std::string& provider) {
        const std::string params = provider == "nend" ? nendParams("801") : param("appKey", "IRONKEY");
        table(doc(waku("ヒント動画", "movie", asp(provider, "100", params))));
        ad::IMovieAttach* m = manager->動画広告作成("ヒント動画");
        // The load starts when the slot is built and needs frames to finish; after two of them the
        // video can be shown at once.
        engine.runFrames(2);
        return m;
    }
    // What the hint screen would see: "finish(false)", "finish(true)" or "error", in order.
    void listen(ad::IMovieAttach* m) {
        // The flag is true when the video was closed before its end, so finish(false) is the
        // outcome of a video watched through.
        m->setOnFinish([this](bool skiped) { outcomes.push_back(skiped ? "finish(true)" : "finish(false)"); });
        m->setOnError([this] { outcomes.push_back("error"); });
    }
    void tapScreen() {
        engine.queueTap({320, 568});
        engine.step();
    }
    std::vector<std::string> outcomes;
};

TEST_F(Reward, ContractForBothProviders) {
    enum Scenario { Watch, CloseEarly, NothingLoaded, ShowFails };
    struct Case {
        const char* provider;
        Scenario scenario;
        const char* outcome;
        // The next show once the network answers again. nend loads again only after a close
        // and after a show that found nothing loaded, so its next show after a failure is
        // another error (which asks for the load).
        const char* next;
    };
    const Case cases[] = {
        {"nend", Watch, "finish(false)", "finish(false)"},      {"iron", Watch, "finish(false)", "finish(false)"},
        {"nend", CloseEarly, "finish(true)", "finish(false)"},  {"iron", CloseEarly, "finish(true)", "finish(false)"},
        {"nend", NothingLoaded, "error", "error"},              {"iron", NothingLoaded, "error", "finish(false)"},
        {"nend", ShowFails, "error", "error"},                  {"iron", ShowFails, "error", "finish(false)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " scenario " + std::to_string(c.scenario));
        // All cases run inside one test, so callbacks, the list of built videos, network failures
        // and outcomes are cleared by hand. A leftover entry or failure would otherwise decide the
        // next case.
        ad::resetAdClassState();
        manager->作成動画広告一覧.clear();
        net().reset();
        outcomes.clear();
        const Provider p = std::string(c.provider) == "nend" ? Provider::Nend : Provider::Iron;
        // Both failures are set before video() because building the slot already loads. The load
        // failure lasts until clearFailures; the show failure is used up by the first show.
        if (c.scenario == NothingLoaded) net().failAlways(p, AdKind::Video, Stage::Load);
        if (c.scenario == ShowFails) net().failNext(p, AdKind::Video, Stage::Show);
        ad::IMovieAttach* m = video(c.provider);
        ASSERT_NE(m, nullptr);
        listen(m);
        m->show();
        if (c.scenario == CloseEarly) {
            engine.runSeconds(1);
            ASSERT_TRUE(net().hasFullScreen());
            tapScreen();
        }
        engine.runSeconds(5);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.outcome});
        EXPECT_FALSE(net().hasFullScreen());
        net().clearFailures();
        // Leaves time for a reload. For nend with nothing loaded, the first show asked for a load
        // while failures were still on, so the second show is an error again; after a close the
        // reload is done by now and the second show plays.
        engine.runSeconds(2);
        outcomes.clear();
        m->show();
        engine.runSeconds(5);
        EXPECT_EQ(outcomes, std::vector<std::string>{c.next});
    }
}

TEST_F(Reward, VideoPlaysForTheConfiguredTimeOverTheWholeScreen) {
    config->set("ad_video_seconds", "1.5");
    ad::IMovieAttach* m = video("nend");
    ASSERT_NE(m, nullptr);
    listen(m);
    m->show();
    auto shown = net().overlays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].fullScreen);
    EXPECT_EQ(shown[0].label, "nend movie spot 801");
    // The video takes every tap meanwhile: nothing of the game below is reached.
    EXPECT_NE(engine.hitTest({100, 100}).button, nullptr);
    // 1.4 s is short of the configured 1.5 s; the next 0.2 s carry the clock past it to 1.6 s.
    engine.runSeconds(1.4);
    EXPECT_TRUE(outcomes.empty());
    engine.runSeconds(0.2);
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
    EXPECT_TRUE(logged("Nend onfinish action"));
    EXPECT_TRUE(logged("CurrencyName = coin"));
    engine.runFrames(2);
    EXPECT_TRUE(logged("Nend動画:AdClosed"));
    EXPECT_FALSE(net().hasFullScreen());
}

TEST_F(Reward, ReportsWithoutARunningRequestAreIgnored) {
    ad::IMovieAttach* m = video("nend");
    auto* n = dynamic_cast<ad::NendMovieAttach*>(m);
    ASSERT_NE(n, nullptr);
    listen(m);
    // The SDK object's events are raised by hand to imitate reports at the wrong time. With no
    // show running they reach no callback, though the load error is still logged with its code.
    auto& v = *n->m_RewardedVideoAd;
    v.AdCompleted.raise();
    v.AdClosed.raise();
    v.AdFailedToLoad.raise(5);
    v.AdFailedToPlay.raise();
    EXPECT_TRUE(outcomes.empty());
    EXPECT_TRUE(logged("Nend動画でエラーが発生しました。 errorcode=5 reason=AdFailedToLoad NendAdRewardedVideo(spot=801"));

    // A completed show is reported once; a late close or error changes nothing.
    m->show();
    engine.runSeconds(4);
    v.AdClosed.raise();
    v.AdFailedToPlay.raise();
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
}

TEST_F(Reward, IronReportsWithoutARunningRequestAreIgnored) {
    ad::IMovieAttach* m = video("iron");
    ASSERT_NE(m, nullptr);
    listen(m);
    // These events belong to the SDK as a whole, not to one attachment, so the attachment itself
    // must know whether a show of its own is waiting.
    auto& ev = plat::ads::iron::IronSource::events();
    ev.RewardedVideoRewarded.raise({"p", "coin", 1});
    ev.RewardedVideoClosed.raise();
    ev.RewardedVideoShowFailed.raise({1, "x"});
    EXPECT_TRUE(outcomes.empty());
    m->show();
    // Rewarded, then closed: one report.
    engine.runSeconds(4);
    ev.RewardedVideoClosed.raise();
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
}

TEST_F(Reward, CallbacksAreClassWideAndASecondShowWhilePlayingIsIgnored) {
    table(doc(waku("ヒント動画", "movie", asp("nend", "100", nendParams("1"))) +
              waku("別動画", "movie", asp("nend", "100", nendParams("2")))));
    ad::IMovieAttach* a = manager->動画広告作成("ヒント動画");
    ad::IMovieAttach* b = manager->動画広告作成("別動画");
    ASSERT_TRUE(a && b);
    engine.runFrames(2);
    // Callbacks are set through a but b is shown: the outcome still arrives, because both
    // attachments use the callbacks of their class.
    listen(a);
    b->show();
    b->show();
    EXPECT_TRUE(logged("Nend動画はすでに再生中です"));
    engine.runSeconds(4);
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
    // An empty action keeps the callback that was set.
    b->setOnFinish(nullptr);
    outcomes.clear();
    // Gives a time to have a video loaded before its own show.
    engine.runSeconds(1);
    a->show();
    engine.runSeconds(4);
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
}

TEST_F(Reward, SecondNendAttachmentFailuresDoNotReachTheHintScreen) {
    // nend listed first, iron drawn: a nend second attachment loads a video of its own.
    table(doc(waku("ヒント動画", "movie", asp("nend", "50", nendParams("9")) + asp("iron", "50", param("appKey", "K")))));
    // The shares are 0 to 49 for nend and 50 to 99 for iron, so 70 draws iron.
    drawR(70);
    net().failAlways(Provider::Nend, AdKind::Video, Stage::Load);
    ad::IMovieAttach* m = manager->動画広告作成("ヒント動画");
    ASSERT_NE(dynamic_cast<ad::IronMovieAttach*>(m), nullptr);
    std::vector<std::string> nendSeen;
    // Set on the nend class directly, because listen(m) below reaches only the callbacks of the
    // iron class. It stays silent since a failed load without a running show is only logged.
    ad::NendMovieAttach::onerror = [&] { nendSeen.push_back("error"); };
    listen(m);
    engine.runSeconds(1);
    EXPECT_TRUE(logged("reason=AdFailedToLoad"));
    EXPECT_TRUE(nendSeen.empty());
    m->show();
    engine.runSeconds(5);
    EXPECT_EQ(outcomes, std::vector<std::string>{"finish(false)"});
}

TEST_F(Reward, NothingThrownByACallbackGetsBackIntoTheSdkOrTheCaller) {
    ad::IMovieAttach* m = video("nend");
    m->setOnFinish([](bool) { throw std::runtime_error("finish failed"); });
    m->setOnError([] { throw std::runtime_error("error failed"); });
    m->show();
    // The video is loaded and playing by now, so the failure set next cannot touch it. It hits the
    // reload after the close, which is what leaves the later show with nothing.
    engine.runSeconds(1);
    // The load after this video's close fails, so the next show finds nothing.
    net().failAlways(Provider::Nend, AdKind::Video, Stage::Load);
    EXPECT_NO_THROW(engine.runSeconds(4));
    EXPECT_TRUE(logged("finish failed"));
    EXPECT_NO_THROW(m->show());  // nothing loaded: the error callback runs inside show
    EXPECT_TRUE(logged("error failed"));
}

TEST_F(Reward, AVideoWhoseObjectIsGoneEndsQuietly) {
    ad::IMovieAttach* m = video("nend");
    listen(m);
    m->show();
    engine.runFrames(3);
    // m goes with its node and must not be used below. The 4 seconds then cover the time at which
    // the video would have ended.
    engine.destroy(&m->node());
    engine.step();
    EXPECT_FALSE(net().hasFullScreen());
    EXPECT_NO_THROW(engine.runSeconds(4));
    EXPECT_TRUE(outcomes.empty());
}

TEST_F(Reward, IronSetUpRunsOncePerRun) {
    table(doc(waku("ヒント動画", "movie", asp("iron", "100", param("appKey", "A"))) +
              waku("別動画", "movie", asp("iron", "100", param("appKey", "B")))));
    manager->動画広告作成("ヒント動画");
    // The second slot finds the set-up done and cancels its own, so its key "B" starts no second
    // init.
    manager->動画広告作成("別動画");
    EXPECT_EQ(count("Iron Build Start"), 1u);
    EXPECT_TRUE(logged("Ironのセットアップはすでに行われています。buildはキャンセルされました"));
    EXPECT_EQ(count("iron-sdk: init"), 1u);
    // Pause and resume reach the SDK.
    engine.setPaused(true);
    engine.setPaused(false);
    EXPECT_TRUE(logged("iron-sdk: application paused"));
    EXPECT_TRUE(logged("iron-sdk: application resumed"));
}

}  // namespace
