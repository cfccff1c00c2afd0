/*
 * Builds the banner of a slot, either with the nend SDK or as a web page in a webview. The factory
 * checks the type, adds the matching component to the given node, feeds it type, anchor and
 * parameters and then calls build, which reads all of them. The nend banner hands the anchor to
 * the SDK as gravity, while the web banner works out its four screen margins itself in
 * webBannerFrame and then loads its URL. Neither build makes the banner visible by calling show;
 * that is left to the user of the attachment.
 */
#include "ad/banner_attach.h"

#include <algorithm>

#include "env/constans.h"
#include "env/game_env.h"
#include "env/util.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {
namespace {

using plat::Log;
using plat::ads::nend::QuorbelNendAdBanner;

bool isBannerType(std::string_view t) { return t == BannerAttach::ADTYPE_320x50 || t == BannerAttach::ADTYPE_300x250; }

int bannerHeight(std::string_view t) { return t == BannerAttach::ADTYPE_300x250 ? 250 : t == BannerAttach::ADTYPE_320x50 ? 50 : 0; }

// The sizes are units of a screen 640 wide, twice the numbers in the type names: 320x50 becomes
// 640 x 100. For an unknown type the outputs are left alone and the result is false.
bool baseSize(std::string_view type, float& w0, float& h0) {
    if (type == BannerAttach::ADTYPE_320x50) {
        w0 = 640;
        h0 = 100;
        return true;
    }
    if (type == BannerAttach::ADTYPE_300x250) {
        w0 = 600;
        h0 = 500;
        return true;
    }
    return false;
}

// Cuts the fraction toward zero, so 168.75 becomes 168.
float trunc(float x) { return static_cast<float>(static_cast<int>(x)); }

}  // namespace

IBannerAttach* BannerAttach::バナー生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a) {
    if (!isBannerType(w.広告タイプ)) {
        Log::error("バナーの広告タイプが不正です name=[" + w.広告タイプ + "]");
        return nullptr;
    }
    // The null makes Ad drop the child node; nothing has been added to it at this point.
    if (a.ASP名 == "imobile") return nullptr;
    IBannerAttach* b = a.ASP名 == "nend" ? static_cast<IBannerAttach*>(割当GO.addComponent<NendBannerAttach>())
                                         : 割当GO.addComponent<WebBannerAttach>();
    割当GO.setName(adObjectName(a.ASP名, w.広告タイプ, w.枠名));
    // Type, anchor and parameters must all be in place before build, since build reads them once
    // and later changes don't reach the finished banner.
    b->settype(w.広告タイプ);
    b->setposition(w.アンカー);
    for (const auto& p : a.パラメータリスト) b->setparam(p.パラメーター名, p.値);
    b->build();
    return b;
}

void NendBannerAttach::settype(std::string_view s) {
    // A bad type is logged and the previous value is kept, which is empty on a new component.
    if (isBannerType(s)) 広告タイプ = std::string(s);
    else Log::error("NEND 不正なサイズ指定");
}

void NendBannerAttach::build() { buildWithMargin(0, 0); }

void NendBannerAttach::buildWithMargin(float top, float bottom) {
    auto spot = parseDecimal(plist["spotid"]);
    // On this path nend stays unset and the height stays 0, so show and hide only change the flag.
    if (!spot) {
        Log::error("NEND バナーを作れません: spotidが数値ではありません spotid=" + plist["spotid"] + " name=" + node().name());
        return;
    }
    auto* n = node().addComponent<QuorbelNendAdBanner>();
    nend = n;
    n->setAccountAndroid(plist["apikey"], *spot);
    // Settings and subscriptions all come before makebanner, so it starts with the full
    // configuration and its events find their handlers.
    n->automaticDisplay = false;
    n->adjustSize = true;
    n->outputLog = true;
    n->setSize(広告タイプ);
    n->setMargin(0, top, 0, bottom);
    n->setGravity(アンカー);
    n->AdLoaded.subscribe(this, [](QuorbelNendAdBanner&) { Log::info("NEND バナー広告のロードが完了しました。"); });
    n->AdReceived.subscribe(this, [](QuorbelNendAdBanner&) { Log::info("NEND バナー広告の受信に成功しました。"); });
    n->AdFailedToReceive.subscribe(this, [](QuorbelNendAdBanner&, const plat::ads::nend::NendError& e) {
        Log::info("NEND バナー広告の受信に失敗しました。エラーメッセージ: " + e.message);
    });
    n->AdClicked.subscribe(this, [](QuorbelNendAdBanner&) { Log::info("NEND バナー広告がクリックされました。"); });
    n->AdBacked.subscribe(this, [](QuorbelNendAdBanner&) { Log::info("NEND バナー広告が画面上に復帰しました。"); });
    n->makebanner();
    // The height is in the units of the type name, 50 or 250, not in screen pixels.
    広告高さ = bannerHeight(広告タイプ);
}

void NendBannerAttach::show() {
    if (auto* n = nend.get()) n->Show();
    // The flag records the last request, even when there is no SDK banner to show.
    表示中 = true;
}

void NendBannerAttach::hide() {
    if (auto* n = nend.get()) n->Hide();
    表示中 = false;
}

namespace {

// The anchor and margin of the variant without a caller: a top margin unless the anchor is
// "bottom" or the margin is negative on a centred banner.
void splitMargin(std::string_view a, int m, int& top, int& bottom) {
    top = 0;
    bottom = 0;
    // On a centred banner 30 becomes a top margin of 30, and -20 becomes a bottom margin of -20.
    // With the anchor "top" even a negative value stays in top.
    if (a == BannerAttach::TOP || (a != BannerAttach::BOTTOM && m >= 0)) top = m;
    else bottom = m;
}

}  // namespace

void NendBannerAttach::setposition_広告位置を指定できる様に頑張ったが諦めた関数(std::string_view a, int m) {
    アンカー = std::string(a);
    splitMargin(a, m, マージンtop, マージンbottom);
}

void NendBannerAttach::build_広告位置を指定できる様に頑張ったが諦めた関数() {
    const float density = GameEnv::get画面密度();
    // Scales reference units to density-independent ones: a width of 1080 pixels at density 3 is
    // 360, so f is 0.5625 and a margin of 40 becomes 22.5. A density of 0 or less gives zero
    // margins instead of a division by zero.
    const float f = density > 0 ? screenSize().width / density / 640 : 0;
    buildWithMargin(f * マージンtop, f * マージンbottom);
}

std::optional<WebBannerFrame> webBannerFrame(float W, float H, std::string_view type, std::string_view anchor) {
    WebBannerFrame f;
    if (!baseSize(type, f.w0, f.h0)) return std::nullopt;
    // The shorter side sets the scale, so a banner keeps its size when the screen turns. For 1080
    // x 1920 k is 1.6875, and a 320x50 banner is 1080 wide and 168.75 high. At the bottom its top
    // margin is 1920 - 168 = 1752; centred, top and bottom are 875.625 each. On 1920 x 1080 it is
    // still 1080 wide, with 420 left and right.
    f.k = std::min(W, H) / 640;
    f.bw = f.k * f.w0;
    f.bh = f.k * f.h0;
    if (anchor == BannerAttach::TOP) {
        f.top = 0;
        f.bottom = H - trunc(f.bh);
    } else if (anchor == BannerAttach::BOTTOM) {
        f.top = H - trunc(f.bh);
        f.bottom = 0;
    } else {
        f.top = f.bottom = (H - f.bh) / 2;
    }
    f.left = f.right = (W - f.bw) / 2;
    return f;
}

std::optional<WebBannerFrame> webBannerFrameWithMargins(float W, float H, std::string_view type,
                                                        std::string_view anchor, int マージンtop, int マージンbottom) {
    WebBannerFrame f;
    if (!baseSize(type, f.w0, f.h0)) return std::nullopt;
    // Here the width alone sets the scale, unlike in webBannerFrame, so the two differ on a screen
    // wider than it is high.
    f.k = W / 640;
    f.bw = f.k * f.w0;
    f.bh = f.k * f.h0;
    const float mt = f.k * マージンtop, mb = f.k * マージンbottom;
    if (anchor == BannerAttach::TOP) {
        f.top = mt;
        f.bottom = H - trunc(f.bh) - mt;
    } else if (anchor == BannerAttach::BOTTOM) {
        f.bottom = mb;
        f.top = H - trunc(f.bh) - mb;
    } else {
        // The difference of the margins is added on one side and taken off the other, which shifts
        // the banner and leaves its height unchanged.
        f.top = (H - f.bh) / 2 + mt - mb;
        f.bottom = (H - f.bh) / 2 + mb - mt;
    }
    f.left = f.right = (W - f.bw) / 2;
    return f;
}

void WebBannerAttach::settype(std::string_view s) {
    if (isBannerType(s)) 広告タイプ = std::string(s);
    else Log::error("WEB 不正なサイズ指定");
}

void WebBannerAttach::build() {
    auto* w = node().addComponent<WebviewWithEasyMargin>();
    webview = w;
    // The webview is created and initialised before the frame is known. If the type is unknown
    // there is no frame, and the webview gets neither margins nor a URL.
    w->init();
    const Size2 screen = screenSize();
    auto f = webBannerFrame(screen.width, screen.height, 広告タイプ, アンカー);
    if (f) finishBuild(*f, false);
}

void WebBannerAttach::setposition_広告位置を指定できる様に頑張ったが諦めた関数(std::string_view a, int m) {
    アンカー = std::string(a);
    splitMargin(a, m, マージンtop, マージンbottom);
}

void WebBannerAttach::build_広告位置を指定できる様に頑張ったが諦めた関数() {
    auto* w = node().addComponent<WebviewWithEasyMargin>();
    webview = w;
    w->init();
    const Size2 screen = screenSize();
    auto f = webBannerFrameWithMargins(screen.width, screen.height, 広告タイプ, アンカー, マージンtop, マージンbottom);
    if (f) finishBuild(*f, true);
}

// Expects webview to be set and initialised. withMargins only adds two lines to the log; the
// margins themselves are already part of the frame.
void WebBannerAttach::finishBuild(const WebBannerFrame& f, bool withMargins) {
    const Size2 screen = screenSize();
    std::string entry = "WEBVIEW:\n";
    auto line = [&](const char* label, float v) { entry += std::string(label) + numberText(v) + "\n"; };
    line("画面幅=", screen.width);
    line("画面高さ=", screen.height);
    line("バナー幅at640x1136=", f.w0);
    line("バナー高さat640x1136=", f.h0);
    line("比率=", f.k);
    line("バナー幅atネイティブ=", f.bw);
    line("バナー高さatネイティブ=", f.bh);
    if (withMargins) {
        line("マージンtopatネイティブ=", f.k * マージンtop);
        line("マージンbottomネイティブ=", f.k * マージンbottom);
    }
    line("上=", f.top);
    line("下=", f.bottom);
    line("右=", f.right);
    line("左=", f.left);
    Log::info(entry);
    // Fractions are cut off: 875.625 goes in as 875.
    if (auto* w = webview.get())
        w->setMarginWith画面密度(static_cast<int>(f.left), static_cast<int>(f.top), static_cast<int>(f.right),
                                 static_cast<int>(f.bottom), 1);
    // The slot's own param value joins the common request parameters, and the finished address is
    // kept in url.
    UrlParams params = Util::requestParams();
    params.emplace_back("param", plist["param"]);
    url = Util::replaceUrl(adv::Constans::ゲームURL() + std::string(広告バナーPHP), params);
    Log::info("ADWEBVIEW URL=" + url);
    if (auto* w = webview.get()) w->LoadUrl(url);
}

void WebBannerAttach::show() {
    if (auto* w = webview.get()) w->show();
    表示中 = true;
}

void WebBannerAttach::hide() {
    if (auto* w = webview.get()) w->hide();
    表示中 = false;
}

}  // namespace com::quorbel::ad
