/*
 * Checks the offer-wall ad, from its slot in the settings to the messages its page sends back. A
 * test creates the ad through the manager, shows it, lets engine time pass until the offer is up,
 * and delivers messages through the web view as the page would. The finish callback is class-wide
 * and takes one flag, true when the ad was closed without being used. The last test covers the
 * margin arithmetic of the web view alone.
 */
#include <gtest/gtest.h>

#include "ad/zorp_incentive_attach.h"
#include "ad_world.h"

namespace {

class Incentive : public AdWorld {
protected:
    ad::ZorpIncentiveAttach* incentive(const std::string& params = param("url", "https://offer.example/z")) {
        // A rate of 100 makes the draw certain, whatever r the fixture's source gives.
        table(doc(waku("インセンティブ広告", "movie", asp("zorp", "100", params))));
        manager->インセンティブ広告作成();
        return ad::Ad::getインセンティブ広告();
    }
    void page(ad::ZorpIncentiveAttach* z, const std::string& message) {
        ASSERT_TRUE(z->webview);
        z->webview->deliverFromPage(message);
    }
};

TEST_F(Incentive, PageMessagesReportTheShowThatIsRunning) {
    struct Case {
        const char* message;
        std::vector<std::string> outcome;
    };
    const Case cases[] = {
        {"action=fenlaad_close", {"finish(true)"}},
        {"action=fenlaad_clicked", {"finish(false)"}},
        {"action=other", {}},
        {"", {}},
    };
    ad::ZorpIncentiveAttach* z = incentive();
    ASSERT_NE(z, nullptr);
    std::vector<std::string> seen;
    z->setOnFinish([&](bool skiped) { seen.push_back(skiped ? "finish(true)" : "finish(false)"); });
    z->setOnError([&] { seen.push_back("error"); });  // dropped
    for (const auto& c : cases) {
        seen.clear();
        z->show();
        // The offer appears half a second after show, so 0.6 seconds is enough for 表示中 to be set.
        engine.runSeconds(0.6);
        EXPECT_TRUE(z->表示中);
        page(z, c.message);
        // Only one report per show.
        page(z, c.message);
        EXPECT_EQ(seen, c.outcome) << c.message;
        // An unknown or empty message leaves the show running, so it is closed here. Any report
        // this causes is dropped by the clear at the start of the next case.
        z->onPageMessage("action=fenlaad_close");  // end the show for the next case
    }
}

TEST_F(Incentive, MessagesWithoutAShowOrWithoutACallbackCallNothing) {
    ad::ZorpIncentiveAttach* z = incentive();
    ASSERT_NE(z, nullptr);
    int calls = 0;
    z->setOnFinish([&](bool) { ++calls; });
    page(z, "action=fenlaad_clicked");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logged("ADINCENTIVE: 表示していないときのページのメッセージを無視します action=fenlaad_clicked"));
    // The callback is a static member, so this removes the one set through z above.
    ad::ZorpIncentiveAttach::onfinish = nullptr;
    z->show();
    EXPECT_NO_THROW(page(z, "action=fenlaad_close"));
}

TEST_F(Incentive, ShowLoadsTheBlankPageAndTheOfferHalfASecondLater) {
    ad::ZorpIncentiveAttach* z = incentive();
    ASSERT_NE(z, nullptr);
    z->show();
    EXPECT_FALSE(z->表示中);
    // 0.45 and then 0.55 seconds in total lie on either side of the half-second delay.
    engine.runSeconds(0.45);
    EXPECT_FALSE(z->表示中);
    engine.runSeconds(0.1);
    EXPECT_TRUE(z->表示中);
    // The web view shows nothing.
    EXPECT_TRUE(net().overlays().empty());
    z->hide();
    EXPECT_FALSE(z->表示中);
}

TEST_F(Incentive, BuildLogsItsAddressAndAFullScreenFrame) {
    // The slot has parameters but no url: the ad is still built, with an empty address.
    ad::ZorpIncentiveAttach* z = incentive(param("other", "x"));
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(z->url, "");
    EXPECT_EQ(z->ToString(), "url=/");
    EXPECT_TRUE(logged("ADINCENTIVE URL="));
    EXPECT_TRUE(logged("WebviewWithEasyMargin: webview l=0/t=0/r=0/b=0/画面密度=1"));
    // The default handlers of the two other page events log.
    z->webview->CallOnLoaded("p");
    EXPECT_TRUE(logged("CallOnLoaded[p]"));
}

TEST_F(Incentive, MarginsFromARectangleScaleWithTheScreen) {
    plat::Node* host = manager->node().addChild("host");
    auto* w = host->addComponent<com::quorbel::WebviewWithEasyMargin>();
    plat::Node* rt = host->addChild("rt");
    // 600 x 100 centred 500 units above the canvas centre: left 20, bottom 1018.
    rt->rect = {0, 500, 600, 100, false};
    // The rectangle is placed from the canvas centre, so its left is 320 - 300 = 20 and its bottom
    // 568 + 500 - 50 = 1018. Both axes scale by 1080 / 640 = 1.6875: 20 becomes 33.75 and 1018
    // becomes 1717.875, and the margins drop the fractions, giving l 33 and b 1717.
    w->setMarginByRectTransform(*rt, {640, 1136}, {1080, 1917});
    EXPECT_TRUE(logged("WebviewWithEasyMargin: rtの四隅:0/x:20/y=1018/z=0"));
    EXPECT_TRUE(logged("WebviewWithEasyMargin: 実画面サイズで計算した四隅:0/x:33.75/y=1717.875/z=0"));
    // r = 1080 - trunc(620 * 1.6875), t = 1917 - trunc(1118 * 1.6875)
    EXPECT_TRUE(logged("WebviewWithEasyMargin: l:33/t:31/r:34/b:1717"));
}

}  // namespace
