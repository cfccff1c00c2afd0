/*
 * Checks the geometry of web banners and the attachment that uses it. The frame functions turn
 * screen size, banner type and anchor into a scale, a size and four margins in screen pixels, or
 * into nothing for an unknown type. The attachment logs that frame and the address it would open,
 * and puts no overlay on the network, so the log is where its work can be seen.
 */
#include <gtest/gtest.h>

#include "ad/banner_attach.h"
#include "ad_world.h"

namespace {

TEST(WebBannerFrame, MarginsOnTheRealScreen) {
    struct Case {
        float W, H;
        const char* type;
        const char* anchor;
        float k, bw, bh, top, bottom, left;
    };
    // k is the shorter side over 640: 1080 / 640 = 1.6875. The 320x50 type is 640 by 100 before
    // scaling, so 168.75 high here. At an edge the height is cut to whole pixels, 1920 - 168 =
    // 1752, while centring keeps the fraction: (1920 - 843.75) / 2 = 538.125. In landscape the
    // side margins are (1920 - 1080) / 2 = 420.
    const Case cases[] = {
        {1080, 1920, "banner320x50", "bottom", 1.6875f, 1080, 168.75f, 1752, 0, 0},
        {1080, 1920, "banner300x250", "center", 1.6875f, 1012.5f, 843.75f, 538.125f, 538.125f, 33.75f},
        {1080, 1920, "banner320x50", "top", 1.6875f, 1080, 168.75f, 0, 1752, 0},
        {640, 1136, "banner300x250", "top", 1, 600, 500, 0, 636, 20},
        // Landscape: the shorter side sets the scale.
        {1920, 1080, "banner320x50", "bottom", 1.6875f, 1080, 168.75f, 912, 0, 420},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.anchor + " " + std::to_string(c.W));
        auto f = ad::webBannerFrame(c.W, c.H, c.type, c.anchor);
        ASSERT_TRUE(f);
        EXPECT_FLOAT_EQ(f->k, c.k);
        EXPECT_FLOAT_EQ(f->bw, c.bw);
        EXPECT_FLOAT_EQ(f->bh, c.bh);
        EXPECT_FLOAT_EQ(f->top, c.top);
        EXPECT_FLOAT_EQ(f->bottom, c.bottom);
        EXPECT_FLOAT_EQ(f->left, c.left);
        EXPECT_FLOAT_EQ(f->right, c.left);
    }
    EXPECT_FALSE(ad::webBannerFrame(1080, 1920, "banner728x90", "top"));
}

TEST(WebBannerFrame, MarginsOfTheVariantWithoutACaller) {
    // k = W / 640 = 1.6875; mt = 16.875, mb = 33.75.
    auto top = ad::webBannerFrameWithMargins(1080, 1920, "banner320x50", "top", 10, 20);
    ASSERT_TRUE(top);
    EXPECT_FLOAT_EQ(top->top, 16.875f);
    EXPECT_FLOAT_EQ(top->bottom, 1920 - 168 - 16.875f);
    auto bottom = ad::webBannerFrameWithMargins(1080, 1920, "banner320x50", "bottom", 10, 20);
    ASSERT_TRUE(bottom);
    EXPECT_FLOAT_EQ(bottom->bottom, 33.75f);
    EXPECT_FLOAT_EQ(bottom->top, 1920 - 168 - 33.75f);
    auto centre = ad::webBannerFrameWithMargins(1080, 1920, "banner300x250", "center", 10, 20);
    ASSERT_TRUE(centre);
    // In the centre the two margins only shift the banner: top loses 16.875 and bottom gains it,
    // so their sum stays the same.
    EXPECT_FLOAT_EQ(centre->top, 538.125f + 16.875f - 33.75f);
    EXPECT_FLOAT_EQ(centre->bottom, 538.125f + 33.75f - 16.875f);
}

// Adds nothing to AdWorld; TEST_F takes the suite name from the fixture class, so the suite needs
// a class of its own.
class WebBanner : public AdWorld {};

TEST_F(WebBanner, BuildLogsItsFrameAndAddressAndShowsNothing) {
    config->set("server", "https://maker.example");
    // Screen size and server are set before the banner is built, because its frame and address are
    // logged during the build.
    environment(1080, 1920);
    table(doc(waku("レクタングル", "banner300x250", asp("web", "100", param("param", "rect 1")), "center")));
    manager->バナー作成("レクタングル");
    ad::IBannerAttach* b = ad::Ad::getバナー("レクタングル");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->node().name(), "web[banner300x250](レクタングル)");
    EXPECT_TRUE(logged("WEBVIEW:\n画面幅=1080\n画面高さ=1920\nバナー幅at640x1136=600\nバナー高さat640x1136=500\n"
                       "比率=1.6875\nバナー幅atネイティブ=1012.5\nバナー高さatネイティブ=843.75\n"
                       "上=538.125\n下=538.125\n右=33.75\n左=33.75\n"));
    // The margins are cut, not rounded, to whole numbers on the way to the web view: 33.75 becomes
    // 33 and 538.125 becomes 538.
    EXPECT_TRUE(logged("WebviewWithEasyMargin: webview l=33/t=538/r=33/b=538/画面密度=1"));
    // The parameter is a query value: it is encoded so that it cannot break the address.
    EXPECT_TRUE(logged("ADWEBVIEW URL=https://maker.example/tarnwick/webview/banner.php?os=android&version=100&aid=10048"
                       "&param=rect%201"));
    EXPECT_TRUE(logged("WebviewWithEasyMargin:画面サイズ width=1080/heigh=1920"));
    b->show();
    EXPECT_TRUE(net().overlays().empty());
    EXPECT_EQ(b->getheight(), 0);
}

TEST_F(WebBanner, UnknownSizeIsRefusedAndKeepsThePreviousType) {
    plat::Node* n = manager->node().addChild("w");
    auto* w = n->addComponent<ad::WebBannerAttach>();
    w->settype("banner320x50");
    w->settype("banner468x60");
    EXPECT_EQ(w->広告タイプ, "banner320x50");
    EXPECT_TRUE(logged("WEB 不正なサイズ指定"));
    w->setparam("apikey", "ignored");
    EXPECT_EQ(w->plist.entries().size(), 1u);
}

}  // namespace
