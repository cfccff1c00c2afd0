/*
 * Declares the two kinds of banner attachment, the factory that picks between them and the margin
 * calculation for web banners. Both classes are used the same way through IBannerAttach: type,
 * position and parameters first, then build, then show and hide as often as needed. webBannerFrame
 * depends on its arguments alone, so the layout can be worked out without a webview.
 */
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ad/ad_waku_vars.h"
#include "ad/attach.h"
#include "ad/quorbel_nend_ad_banner.h"
#include "ad/webview_with_easy_margin.h"

namespace com::quorbel::ad {

class BannerAttach {
public:
    static constexpr std::string_view ADTYPE_320x50 = "banner320x50";
    static constexpr std::string_view ADTYPE_300x250 = "banner300x250";
    static constexpr std::string_view TOP = "top";
    // The code compares anchors only with TOP and BOTTOM; whatever else the slot table holds, an
    // empty anchor included, is laid out by webBannerFrame as centred.
    static constexpr std::string_view CENTER = "center";
    static constexpr std::string_view BOTTOM = "bottom";

    // nend -> NendBannerAttach, imobile -> none, any other provider -> WebBannerAttach;
    // none for a type that is not a banner.
    static IBannerAttach* バナー生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a);
};

class NendBannerAttach : public IBannerAttach {
public:
    bool 表示中 = false;
    std::string アンカー;
    std::string 広告タイプ;
    // Stays 0 until build has got past the spot id check, then 50 or 250 by type.
    int 広告高さ = 0;
    // A weak reference, because the component sits on the node and is not owned here.
    plat::Weak<plat::ads::nend::QuorbelNendAdBanner> nend;
    // Parameters with other keys are dropped silently, as setparam ignores the result of set.
    ParamList plist{"apikey", "spotid"};
    int マージンtop = 0;
    int マージンbottom = 0;

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    void settype(std::string_view s) override;
    void setposition(std::string_view a) override { アンカー = std::string(a); }
    void build() override;
    void show() override;
    void hide() override;
    int getheight() override { return 広告高さ; }

    void setposition_広告位置を指定できる様に頑張ったが諦めた関数(std::string_view a, int m);
    void build_広告位置を指定できる様に頑張ったが諦めた関数();

private:
    // Shared by both build variants; build passes zero margins.
    void buildWithMargin(float top, float bottom);
};

// Web banner margins on a screen of W x H pixels for a banner type and anchor; the reference
// screen is 640 units wide. Margins of the reference screen (mt, mb) are the variant without a
// caller.
struct WebBannerFrame {
    // w0 and h0 are in reference units, k is screen pixels per unit, and bw and bh are the scaled
    // size in pixels.
    float w0 = 0, h0 = 0, k = 0, bw = 0, bh = 0;
    // Distances in pixels from the screen edges to the banner, not coordinates: a banner at the
    // bottom has bottom = 0 and a large top.
    float top = 0, bottom = 0, left = 0, right = 0;
};
std::optional<WebBannerFrame> webBannerFrame(float W, float H, std::string_view type, std::string_view anchor);
std::optional<WebBannerFrame> webBannerFrameWithMargins(float W, float H, std::string_view type,
                                                        std::string_view anchor, int マージンtop, int マージンbottom);

class WebBannerAttach : public IBannerAttach {
public:
    static constexpr std::string_view 広告バナーPHP =
        "webview/banner.php?os=#OS#&version=#バージョン#&aid=#aid#&param=#param#";

    plat::Weak<WebviewWithEasyMargin> webview;
    // Empty until finishBuild has put the address together.
    std::string url;
    bool 表示中 = false;
    std::string アンカー;
    std::string 広告タイプ;
    int 広告高さ = 0;
    ParamList plist{"param"};
    int マージンtop = 0;
    int マージンbottom = 0;

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    void settype(std::string_view s) override;
    void setposition(std::string_view a) override { アンカー = std::string(a); }
    void build() override;
    void show() override;
    void hide() override;
    int getheight() override { return 広告高さ; }

    void setposition_広告位置を指定できる様に頑張ったが諦めた関数(std::string_view a, int m);
    void build_広告位置を指定できる様に頑張ったが諦めた関数();

private:
    void finishBuild(const WebBannerFrame& f, bool withMargins);
};

}  // namespace com::quorbel::ad
