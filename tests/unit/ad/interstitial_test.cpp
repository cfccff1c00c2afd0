/*
 * Checks full-screen ads of two providers against the ad network's overlays and the SDK log lines.
 * A test builds a one-provider slot, runs frames so the ad can load, shows it, and looks for the
 * full-screen overlay. Timing is the main point: nend asks for its ad a frame after the build,
 * while iron asks during it. Both providers also have set-up shared by several slots, which must
 * happen once.
 */
#include <gtest/gtest.h>

#include "ad/interstitial_attach.h"
#include "ad_world.h"
#include "platform/ads/iron.h"
#include "platform/ads/nend.h"

namespace {

using plat::ads::AdKind;
using plat::ads::Provider;
using plat::ads::Stage;

class Interstitial : public AdWorld {
protected:
    ad::IInterstitialAttach* slot(const std::string& provider, const std::string& name = "起動後インターステシャル") {
        // Any provider other than nend gets iron's parameters.
        const std::string params = provider == "nend" ? nendParams("455") : param("appKey", "IRON");
        table(doc(waku(name, "interstitial", asp(provider, "100", params))));
        return manager->インターステシャル作成(name);
    }
    void tapScreen() {
        // A queued tap is handled when a frame runs, so the step must follow before the result is
        // checked.
        engine.queueTap({320, 568});
        engine.step();
    }
};

TEST_F(Interstitial, NendLoadsOneFrameAfterBuildAndCoversTheScreenForTwoSeconds) {
    ad::IInterstitialAttach* i = slot("nend");
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->node().name(), "nend[interstitial](起動後インターステシャル)");
    EXPECT_FALSE(logged("nend-sdk: interstitial load"));
    // Loading takes two frames: the first sends the request, the second brings the loaded event. A
    // show before that finds nothing to display.
    engine.step();
    EXPECT_TRUE(logged("nend-sdk: interstitial load spotid=455"));
    engine.step();
    EXPECT_TRUE(logged("広告のロード完了イベントを受け取りました。"));
    i->show();
    EXPECT_TRUE(logged("広告の表示イベントを受け取りました。"));
    auto shown = net().overlays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].label, "nend interstitial spot 455");
    EXPECT_TRUE(shown[0].fullScreen);
    // 1.9 and then 2.1 seconds in total lie on either side of the two seconds the ad stays up.
    engine.runSeconds(1.9);
    EXPECT_TRUE(net().hasFullScreen());
    engine.runSeconds(0.2);
    EXPECT_FALSE(net().hasFullScreen());
    // The SDK loads the next one by itself.
    engine.runFrames(2);
    // One load from the build and one started after the ad closed.
    EXPECT_EQ(count("nend-sdk: interstitial loaded spot=455"), 2u);
    // The SDK object survives scene changes.
    engine.scenes().requestLoad("adtest", false);
    engine.step();
    EXPECT_NE(plat::ads::nend::NendAdInterstitial::Instance(), nullptr);
}

TEST_F(Interstitial, NendShowInTheFrameOfBuildFindsNothingLoaded) {
    ad::IInterstitialAttach* i = slot("nend");
    ASSERT_NE(i, nullptr);
    // No frame has run since the build, so the load has not even been asked for. The call still
    // reaches the SDK, which shows no overlay.
    i->show();
    EXPECT_TRUE(logged("nend-sdk: interstitial show spot=455"));
    EXPECT_FALSE(net().hasFullScreen());
}

TEST_F(Interstitial, ATapClosesIt) {
    ad::IInterstitialAttach* i = slot("iron");
    ASSERT_NE(i, nullptr);
    engine.step();
    i->show();
    ASSERT_TRUE(net().hasFullScreen());
    tapScreen();
    EXPECT_FALSE(net().hasFullScreen());
    EXPECT_TRUE(logged("Iron インターステシャル: closed"));
    // A closed iron interstitial asks for the next one.
    EXPECT_EQ(count("iron-sdk: interstitial load"), 2u);
}

TEST_F(Interstitial, IronShowWhenNothingIsReadyOnlyLogs) {
    // Must be arranged before the slot is created, because iron asks for its first ad during the
    // build.
    net().failNext(Provider::Iron, AdKind::Interstitial, Stage::Load);
    ad::IInterstitialAttach* i = slot("iron");
    ASSERT_NE(i, nullptr);
    engine.step();
    EXPECT_TRUE(logged("Iron インターステシャル: load failed code=509"));
    i->show();
    EXPECT_TRUE(logged("Iron インターステシャルの準備ができていません"));
    EXPECT_FALSE(net().hasFullScreen());
}

TEST_F(Interstitial, IronSetUpRunsOncePerRun) {
    // Two slots with different keys show that the second build stops before the SDK: one init and
    // one load in total, both from slot A.
    table(doc(waku("A", "interstitial", asp("iron", "100", param("appKey", "1"))) +
              waku("B", "interstitial", asp("iron", "100", param("appKey", "2")))));
    manager->インターステシャル作成("A");
    manager->インターステシャル作成("B");
    EXPECT_EQ(count("Iron Build Start"), 1u);
    EXPECT_TRUE(logged("Ironのセットアップはすでに行われています。buildはキャンセルされました"));
    EXPECT_EQ(count("iron-sdk: init"), 1u);
    EXPECT_EQ(count("iron-sdk: interstitial load"), 1u);
}

TEST_F(Interstitial, ASecondNendSdkObjectRemovesItself) {
    table(doc(waku("A", "interstitial", asp("nend", "100", nendParams("1"))) +
              waku("B", "interstitial", asp("nend", "100", nendParams("2")))));
    manager->インターステシャル作成("A");
    manager->インターステシャル作成("B");
    EXPECT_TRUE(logged("nend-sdk: interstitial exists already"));
    // Enough frames for both requests to go out and both loaded events to arrive.
    engine.runFrames(3);
    // Both attachments load through the one singleton.
    EXPECT_TRUE(logged("nend-sdk: interstitial loaded spot=1"));
    EXPECT_TRUE(logged("nend-sdk: interstitial loaded spot=2"));
}

TEST_F(Interstitial, NendWithoutANumericSpotIsNotBuilt) {
    plat::Node* n = manager->node().addChild("i");
    // Added straight to a node, without the settings table, so the build sees exactly the
    // parameter set here.
    auto* i = n->addComponent<ad::NendInterstatialAttach>();
    i->setparam("spotid", "abc");
    EXPECT_NO_THROW(i->build());
    // The attachment stays on its node after a refused build, so show must cope with there being
    // no SDK object.
    EXPECT_NO_THROW(i->show());
    EXPECT_TRUE(logged("NEND インターステシャルを作れません: spotidが数値ではありません spotid=abc"));
    EXPECT_EQ(plat::ads::nend::NendAdInterstitial::Instance(), nullptr);
}

}  // namespace
