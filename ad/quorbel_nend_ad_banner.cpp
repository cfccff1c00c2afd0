/*
 * Holds a banner's settings, passes them to the native side as one line of text and turns the
 * native side's messages back into events. The account, gravity and margin have to be set before
 * Create, which otherwise logs an error and makes nothing. The native calls address the banner by
 * the node's current name, so that name must stay the same from Create to Destroy.
 */
#include "ad/quorbel_nend_ad_banner.h"

#include <charconv>

#include "ad/ad_waku_vars.h"
#include "platform/core/log.h"

namespace plat::ads::nend {
namespace {

using com::quorbel::ad::parseDecimal;

// Shortest decimal text of a float: 0 is "0", 1.5 is "1.5".
std::string shortest(float f) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    // to_chars writes no terminating zero, so the end of the text comes from r.ptr.
    return std::string(buf, r.ptr);
}

}  // namespace

bool QuorbelNendAdBanner::setAccountAndroid(std::string_view apikey, std::string_view spotid) {
    // Replaces the whole record, so an iOS account set earlier is dropped. Create checks only that
    // an Android record exists, which makes the return value the caller's sign of a bad spot id.
    account = Account{NendID{std::string(apikey), 0}, std::nullopt};
    auto spot = parseDecimal(spotid);
    if (!spot) {
        plat::Log::error("NEND spotidが数値ではありません spotid=" + std::string(spotid));
        return false;
    }
    account->android->spotID = *spot;
    return true;
}

void QuorbelNendAdBanner::setAccountAndroid(std::string_view apikey, int spotid) {
    account = Account{NendID{std::string(apikey), spotid}, std::nullopt};
}

bool QuorbelNendAdBanner::setAccountIOS(std::string_view apikey, std::string_view spotid) {
    // Drops the Android account, without which Create refuses to make a banner.
    account = Account{std::nullopt, NendID{std::string(apikey), 0}};
    auto spot = parseDecimal(spotid);
    if (!spot) {
        plat::Log::error("NEND spotidが数値ではありません spotid=" + std::string(spotid));
        return false;
    }
    account->iOS->spotID = *spot;
    return true;
}

// Knows two names; with any other text the size keeps its former value.
void QuorbelNendAdBanner::setSize(std::string_view s) {
    if (s == "banner320x50") size = SIZE_320x50;
    else if (s == "banner300x250") size = SIZE_300x250;
}

void QuorbelNendAdBanner::setGravity(std::string_view positionY) {
    // Any text other than "top" or "bottom" centres the banner vertically.
    const int v = positionY == "top" ? TOP : positionY == "bottom" ? BOTTOM : CENTER_VERTICAL;
    gravity = std::vector<int>{CENTER_HORIZONTAL, v};
}

void QuorbelNendAdBanner::setMargin(float l, float t, float r, float b) { margin = Margin{l, t, r, b}; }

// Joins the node name and 13 fields with ':', in the fixed order account, size, gravity, margin,
// colour. Node "b" with key "k", spot 12, no gravity, margins 0, 1.5, 0, 0 and defaults elsewhere
// gives "b:k:12:true:0:0:0:1.5:0:0:0:0:0:0". Nothing is escaped, so a ':' in the name or key would
// read as a separator.
std::string QuorbelNendAdBanner::MakeParams() const {
    const NendID id = account && account->android ? *account->android : NendID{};
    int bits = 0;
    // The gravity values are flags merged into one number; without a gravity it is 0.
    if (gravity)
        for (int g : *gravity) bits |= g;
    const Margin m = margin.value_or(Margin{});
    std::string s = node().name();
    for (const std::string& f :
         {id.apiKey, std::to_string(id.spotID), std::string(adjustSize ? "true" : "false"),
          std::to_string(static_cast<int>(size)), std::to_string(bits), shortest(m.left), shortest(m.top),
          shortest(m.right), shortest(m.bottom), shortest(backgroundColor.r), shortest(backgroundColor.g),
          shortest(backgroundColor.b), shortest(backgroundColor.a)})
        s += ":" + f;
    return s;
}

BannerInterface& QuorbelNendAdBanner::native() {
    // Fetched at the first native call and then kept as a plain pointer, so the interface has to
    // outlive this banner.
    if (!interface_) interface_ = &NativeInterfaceFactory::CreateBannerAdInterface();
    return *interface_;
}

void QuorbelNendAdBanner::start() {
    if (automaticDisplay) Show();
}

void QuorbelNendAdBanner::Create() {
    if (!account || !account->android || !gravity || !margin) {
        plat::Log::error("NEND バナーを作れません: account, gravity, margin が揃っていません name=" + node().name());
        return;
    }
    created_ = true;
    native().TryCreateBanner(MakeParams());
}

void QuorbelNendAdBanner::Show() { native().ShowBanner(node().name()); }
void QuorbelNendAdBanner::Hide() { native().HideBanner(node().name()); }
void QuorbelNendAdBanner::Resume() { native().ResumeBanner(node().name()); }
void QuorbelNendAdBanner::Pause() { native().PauseBanner(node().name()); }

void QuorbelNendAdBanner::Destroy() {
    // Only a banner that was made has anything on the native side to destroy.
    if (created_) native().DestroyBanner(node().name());
    created_ = false;
}

void QuorbelNendAdBanner::Layout(const LayoutBuilder* builder) {
    // A null builder or one of another type fails the cast, and the call does nothing.
    if (auto* d = dynamic_cast<const DefaultLayoutBuilder*>(builder)) native().LayoutBanner(node().name(), d->build());
}

// True means that the method name is known, even if its handler then discards the message.
bool QuorbelNendAdBanner::receiveMessage(std::string_view method, const std::string& message) {
    using Method = void (QuorbelNendAdBanner::*)(const std::string&);
    static const std::pair<std::string_view, Method> kMethods[] = {
        {"NendAdView_OnFinishLoad", &QuorbelNendAdBanner::NendAdView_OnFinishLoad},
        {"NendAdView_OnFailToReceiveAd", &QuorbelNendAdBanner::NendAdView_OnFailToReceiveAd},
        {"NendAdView_OnReceiveAd", &QuorbelNendAdBanner::NendAdView_OnReceiveAd},
        {"NendAdView_OnClickAd", &QuorbelNendAdBanner::NendAdView_OnClickAd},
        {"NendAdView_OnDismissScreen", &QuorbelNendAdBanner::NendAdView_OnDismissScreen},
        {"NendAdView_OnClickInformation", &QuorbelNendAdBanner::NendAdView_OnClickInformation},
    };
    for (const auto& [name, m] : kMethods)
        if (name == method) {
            (this->*m)(message);
            return true;
        }
    return false;
}

void QuorbelNendAdBanner::NendAdView_OnFinishLoad(const std::string&) { AdLoaded.raise(*this); }

void QuorbelNendAdBanner::NendAdView_OnFailToReceiveAd(const std::string& message) {
    const auto colon = message.find(':');
    // Accepts exactly one colon: "5:timeout" gives code 5 and text "timeout", while "5" and
    // "5:a:b" are dropped without a log line.
    if (colon == std::string::npos || message.find(':', colon + 1) != std::string::npos) return;
    // With no subscriber the code is not parsed, so an unreadable one is not logged either.
    if (AdFailedToReceive.empty()) return;
    auto code = parseDecimal(std::string_view(message).substr(0, colon));
    if (!code) {
        plat::Log::error("NEND 受信失敗の通知が読めないので無視します message=" + message);
        return;
    }
    AdFailedToReceive.raise(*this, NendError{*code, message.substr(colon + 1)});
}

void QuorbelNendAdBanner::NendAdView_OnReceiveAd(const std::string&) { AdReceived.raise(*this); }
void QuorbelNendAdBanner::NendAdView_OnClickAd(const std::string&) { AdClicked.raise(*this); }
void QuorbelNendAdBanner::NendAdView_OnDismissScreen(const std::string&) { AdBacked.raise(*this); }
void QuorbelNendAdBanner::NendAdView_OnClickInformation(const std::string&) { InformationClicked.raise(*this); }

}  // namespace plat::ads::nend
