/*
 * Drives the nend banner wrapper against a simulated ad network, both alone on a node and through
 * the attachment the manager builds from a slot table. Settings flow from the setters into
 * MakeParams, whose colon-separated string is compared whole. Reports come back the other way:
 * sendMessage finds the wrapper by its node name and a method name, and the wrapper raises the
 * matching event. A test that needs an ad to arrive must step the engine, because the load
 * finishes on a later frame. Results are read from the network's overlay list and from the log.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ad/banner_attach.h"
#include "ad/quorbel_nend_ad_banner.h"
#include "ad_world.h"
#include "platform/ads/nend.h"

namespace {

namespace nend = plat::ads::nend;
using nend::QuorbelNendAdBanner;

class NendBanner : public AdWorld {
protected:
    // A wrapper on its own object, as the banner attachment adds it.
    QuorbelNendAdBanner* wrapper(const std::string& name) {
        plat::Node* n = manager->node().addChild(name);
        return n->addComponent<QuorbelNendAdBanner>();
    }
    ad::IBannerAttach* footer(const std::string& anchor = "bottom") {
        // The rate of 100 gives nend every draw from 0 to 99, so the provider does not depend on
        // the random source.
        table(doc(waku("フッター", "banner320x50", asp("nend", "100", param("apikey", "KEY") + param("spotid", "3174")), anchor)));
        manager->バナー作成("フッター");
        return Ad::getバナー("フッター");
    }
    using Ad = ad::Ad;
};

TEST_F(NendBanner, ParameterStringOfTheFooterBanner) {
    ad::IBannerAttach* b = footer();
    ASSERT_NE(b, nullptr);
    auto* a = dynamic_cast<ad::NendBannerAttach*>(b);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->nend);
    EXPECT_EQ(a->nend->MakeParams(), "nend[banner320x50](フッター):KEY:3174:true:0:40:0:0:0:0:0:0:0:0");
    EXPECT_TRUE(logged("nend-sdk: banner create nend[banner320x50](フッター) spot=3174"));
    // Reported as the 50 of the slot type, not as the 100 units the strip covers on screen once
    // shown.
    EXPECT_EQ(b->getheight(), 50);
    EXPECT_FALSE(a->nend->automaticDisplay);
    EXPECT_TRUE(a->nend->outputLog);
}

TEST_F(NendBanner, GravityBitsAndSizeCodes) {
    struct Case {
        const char* anchor;
        int bits;
    };
    // Anchor texts are matched exactly, case included: "Bottom", "left" and the empty text all end
    // up with the 48 of "center".
    const Case gravities[] = {{"top", 34}, {"bottom", 40}, {"center", 48}, {"", 48}, {"Bottom", 48}, {"left", 48}};
    QuorbelNendAdBanner* w = wrapper("w");
    w->setAccountAndroid("k", 5);
    w->setMargin(0, 0, 0, 0);
    for (const auto& c : gravities) {
        w->setGravity(c.anchor);
        EXPECT_EQ(w->MakeParams(), "w:k:5:true:0:" + std::to_string(c.bits) + ":0:0:0:0:0:0:0:0") << c.anchor;
    }
    struct SizeCase {
        const char* text;
        QuorbelNendAdBanner::BannerSize expected;
    };
    // Unknown texts keep the previous size.
    const SizeCase sizes[] = {{"banner728x90", QuorbelNendAdBanner::SIZE_320x50},
                              {"banner300x250", QuorbelNendAdBanner::SIZE_300x250},
                              {"banner320x100", QuorbelNendAdBanner::SIZE_300x250},
                              {"banner320x50", QuorbelNendAdBanner::SIZE_320x50}};
    // One wrapper goes through all the rows, so their order matters: banner320x100 expects 300x250
    // only because the row before it set that size. The last row puts w back to 320x50.
    for (const auto& s : sizes) {
        w->setSize(s.text);
        EXPECT_EQ(w->size, s.expected) << s.text;
    }
    // The margins fill the fields right after the gravity, and 2 is written without decimals.
    // adjustSize is the true or false after the spot id.
    w->setMargin(1.5f, 2, 0, 0);
    w->adjustSize = false;
    w->setGravity("top");
    EXPECT_EQ(w->MakeParams(), "w:k:5:false:0:34:1.5:2:0:0:0:0:0:0");
}

TEST_F(NendBanner, SpotIdThatIsNotANumberIsRefusedWithoutThrowing) {
    QuorbelNendAdBanner* w = wrapper("w");
    // The return value, not the presence of an account, tells whether the id was read: a refused
    // id still stores the key, with spotID 0.
    EXPECT_FALSE(w->setAccountAndroid("key", ""));
    ASSERT_TRUE(w->account && w->account->android);
    EXPECT_EQ(w->account->android->apiKey, "key");
    EXPECT_EQ(w->account->android->spotID, 0);
    EXPECT_TRUE(w->setAccountAndroid("key", " 12 "));
    EXPECT_EQ(w->account->android->spotID, 12);
    // Not ready to make a banner until gravity and margin are set.
    w->makebanner();
    EXPECT_TRUE(logged("NEND バナーを作れません"));
    EXPECT_FALSE(nend::NativeInterfaceFactory::CreateBannerAdInterface().exists("w"));
}

TEST_F(NendBanner, FailureMessagesFromTheNativeSide) {
    struct Case {
        const char* message;
        bool raised;
        int code;
        const char* text;
    };
    // A message must split at exactly one colon into an int and a text. " 7 :" gives code 7 and an
    // empty text, "1:2:3" has a colon too many, and 99999999999 does not fit an int. Unreadable
    // messages are logged and raise no event.
    const Case cases[] = {
        {"204:no ad", true, 204, "no ad"},
        {" 7 :", true, 7, ""},
        {"no colon", false, 0, ""},
        {"1:2:3", false, 0, ""},
        {"x:not a number", false, 0, ""},
        {"99999999999:too big", false, 0, ""},
    };
    QuorbelNendAdBanner* w = wrapper("w");
    // Without a handler nothing is raised and nothing fails.
    EXPECT_NO_THROW(w->NendAdView_OnFailToReceiveAd("x:y"));
    std::vector<nend::NendError> got;
    w->AdFailedToReceive.subscribe([&](QuorbelNendAdBanner& sender, const nend::NendError& e) {
        EXPECT_EQ(&sender, w);
        got.push_back(e);
    });
    for (const auto& c : cases) {
        got.clear();
        EXPECT_NO_THROW(nend::sendMessage("w", "NendAdView_OnFailToReceiveAd", c.message)) << c.message;
        ASSERT_EQ(got.size(), c.raised ? 1u : 0u) << c.message;
        if (c.raised) {
            EXPECT_EQ(got[0].code, c.code);
            EXPECT_EQ(got[0].message, c.text);
        }
    }
    EXPECT_TRUE(logged("NEND 受信失敗の通知が読めないので無視します message=x:not a number"));
}

TEST_F(NendBanner, CallbacksArriveByMethodName) {
    QuorbelNendAdBanner* w = wrapper("w");
    std::vector<std::string> seen;
    // The returned handler outlives the call to note, so it copies the pointer what; seen is held
    // by reference because the test reads it afterwards.
    auto note = [&](const char* what) { return [&seen, what](QuorbelNendAdBanner&) { seen.push_back(what); }; };
    w->AdLoaded.subscribe(note("loaded"));
    w->AdReceived.subscribe(note("received"));
    w->AdClicked.subscribe(note("clicked"));
    w->AdBacked.subscribe(note("backed"));
    w->InformationClicked.subscribe(note("information"));
    for (const char* m : {"NendAdView_OnFinishLoad", "NendAdView_OnReceiveAd", "NendAdView_OnClickAd",
                          "NendAdView_OnDismissScreen", "NendAdView_OnClickInformation"})
        EXPECT_TRUE(nend::sendMessage("w", m, ""));
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "received", "clicked", "backed", "information"}));
    EXPECT_FALSE(nend::sendMessage("w", "NendAdView_OnSomethingElse", ""));
    // A handler that throws does not get back into the SDK.
    w->AdLoaded.subscribe([](QuorbelNendAdBanner&) -> void { throw std::runtime_error("boom"); });
    EXPECT_NO_THROW(nend::sendMessage("w", "NendAdView_OnFinishLoad", ""));
    EXPECT_TRUE(logged("boom"));
}

TEST_F(NendBanner, LoadsAFrameLaterAndShowsAStripAtItsAnchor) {
    ad::IBannerAttach* b = footer();
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(logged("NEND バナー広告のロードが完了しました。"));
    // A show before the ad has arrived is remembered: the step below brings the ad, and the strip
    // appears without a second show.
    b->show();
    EXPECT_TRUE(net().overlays().empty());  // nothing to show before the ad has arrived
    engine.step();
    EXPECT_TRUE(logged("NEND バナー広告のロードが完了しました。"));
    EXPECT_TRUE(logged("NEND バナー広告の受信に成功しました。"));
    auto shown = net().overlays();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].provider, "nend");
    EXPECT_EQ(shown[0].type, "banner320x50");
    EXPECT_EQ(shown[0].slot, "フッター");
    // The 640 by 1136 screen doubles the 320x50 type to 640 by 100, and the bottom anchor puts its
    // upper edge at 1136 - 100 = 1036.
    EXPECT_FLOAT_EQ(shown[0].x, 0);
    EXPECT_FLOAT_EQ(shown[0].y, 1036);
    EXPECT_FLOAT_EQ(shown[0].w, 640);
    EXPECT_FLOAT_EQ(shown[0].h, 100);
    EXPECT_FALSE(shown[0].fullScreen);
    b->hide();
    EXPECT_TRUE(net().overlays().empty());
    EXPECT_TRUE(logged("nend-sdk: banner hide nend[banner320x50](フッター)"));
    b->show();
    EXPECT_EQ(net().overlays().size(), 1u);
    // The object goes, and its native banner with it.
    engine.scenes().unloadAll();
    EXPECT_TRUE(net().overlays().empty());
    EXPECT_TRUE(logged("nend-sdk: banner destroy nend[banner320x50](フッター)"));
}

TEST_F(NendBanner, ReceiveFailureIsOnlyLogged) {
    // Set before the slot is built, so that no load can start ahead of it.
    net().failNext(plat::ads::Provider::Nend, plat::ads::AdKind::Banner, plat::ads::Stage::Load);
    ad::IBannerAttach* b = footer("top");
    ASSERT_NE(b, nullptr);
    b->show();
    engine.step();
    EXPECT_TRUE(logged("NEND バナー広告の受信に失敗しました。エラーメッセージ: no ad to show"));
    EXPECT_TRUE(net().overlays().empty());
    auto* a = dynamic_cast<ad::NendBannerAttach*>(b);
    ASSERT_NE(a, nullptr);
    // The request to show outlives the failed load: the flag stays true although no overlay
    // exists.
    EXPECT_TRUE(a->表示中);
}

}  // namespace
