/*
 * Simulates an ad SDK with banners, interstitials and rewarded videos, using the current Network
 * for delays, overlays and the failures to play out. Banners and interstitials share one NendState
 * kept by that Network, while each rewarded video carries its own state. Banners are created from
 * a colon-separated text and report back through messages to the scene object that bears their
 * name; the other two raise events on their own objects. A load finishes a frame after it is asked
 * for. Handlers may destroy the very ad that calls them, so the code looks banners up again by
 * name and holds the other ads through weak references.
 */
#include "platform/ads/nend.h"

#include <charconv>
#include <map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace plat::ads::nend {
namespace {

constexpr std::string_view kSdk = "nend-sdk";
constexpr int kNoAdCode = 204;

// The field visible records that the banner was asked for and loaded that its ad has come; the
// overlay exists only once both are true. An overlay of 0 means nothing is on screen.
struct Banner {
    std::string apiKey;
    int spot = 0;
    int size = 0;
    int gravity = 0;
    Margin margin;
    bool loaded = false;
    bool visible = false;
    int overlay = 0;
};

struct NendState {
    BannerInterface banners;
    std::map<std::string, Banner> byName;
    Weak<NendAdInterstitial> interstitial;
    std::map<int, std::string> interstitialLoaded;  // spot -> api key
    std::map<int, std::string> interstitialAsked;   // spot -> api key of the last load
    int interstitialOverlay = 0;
    int interstitialTimer = 0;
    int interstitialSpot = 0;
};

NendState& state() { return Network::current().state<NendState>(); }

void log(std::string_view text) { logCall(kSdk, text); }

// Keeps empty pieces, so the count is always one more than the number of separators: "a::b" gives
// "a", an empty text and "b", and an empty input gives one empty piece. TryCreateBanner relies on
// this to count fields.
std::vector<std::string> split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t from = 0;
    for (;;) {
        size_t at = s.find(sep, from);
        out.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) return out;
        from = at + 1;
    }
}

// The whole text must be the number: "12" passes, while an empty text, "12x", " 12" and a value
// too large for an int are refused. After a refusal out may still have been written, as "12x"
// leaves 12 there, so callers must go by the result.
bool toInt(std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool toFloat(std::string_view s, float& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Banner sizes on the 640-wide reference screen, by size code.
struct Size {
    float w, h;
    const char* type;
};
// The size code is the index, so the order matters. TryCreateBanner lets through codes 0 to 4
// only, and that range has to change along with the number of entries.
constexpr Size kSizes[] = {{640, 100, "banner320x50"},
                           {640, 200, "banner320x100"},
                           {600, 200, "banner300x100"},
                           {600, 500, "banner300x250"},
                           {640, 79, "banner728x90"}};

Overlay bannerOverlay(const std::string& name, const Banner& b) {
    const Size& sz = kSizes[b.size];
    Overlay o;
    // A name that splits into provider, type and slot labels the overlay with them; any other name
    // falls back to "nend", the type of the size and the whole name as slot.
    if (!splitAdObjectName(name, o.provider, o.type, o.slot)) {
        o.provider = "nend";
        o.type = sz.type;
        o.slot = name;
    }
    o.label = o.provider + " " + o.type + " " + o.slot;
    o.w = sz.w;
    o.h = sz.h;
    const Margin& m = b.margin;
    // LEFT wins if both sides are set, and with neither the banner is centred and the two margins
    // push against each other. Size code 3 with a left margin of 20 and no side set lands at (640
    // - 600) / 2 + 20 = 40.
    if (b.gravity & LEFT) o.x = m.left;
    else if (b.gravity & RIGHT) o.x = 640 - sz.w - m.right;
    else o.x = (640 - sz.w) / 2 + m.left - m.right;
    // The same rule for the height of 1136: size code 0 at the BOTTOM with a bottom margin of 10
    // gets y = 1136 - 100 - 10 = 1026.
    if (b.gravity & TOP) o.y = m.top;
    else if (b.gravity & BOTTOM) o.y = 1136 - sz.h - m.bottom;
    else o.y = (1136 - sz.h) / 2 + m.top - m.bottom;
    return o;
}

// Both ShowBanner and the finished load end here, so the banner appears after whichever comes
// second. The test for an overlay keeps a banner from being put up twice.
void showLoaded(const std::string& name, Banner& b) {
    if (b.visible && b.loaded && !b.overlay) b.overlay = Network::current().addOverlay(bannerOverlay(name, b));
}

void hideOverlay(Banner& b) {
    if (b.overlay) Network::current().removeOverlay(b.overlay);
    b.overlay = 0;
}

// The pointer leads into the map and stays good while other banners come and go, but not once this
// one is destroyed.
Banner* find(const std::string& name, std::string_view what) {
    auto& all = state().byName;
    auto it = all.find(name);
    if (it != all.end()) return &it->second;
    Log::error(std::string(kSdk) + ": " + std::string(what) + ": no banner named " + name);
    return nullptr;
}

}  // namespace

// Delivers a message to the components of the active object with that name that are
// MessageReceivers, and returns whether at least one of them took it. With no engine or no such
// object it logs an error and returns false.
bool sendMessage(std::string_view objectName, std::string_view method, const std::string& message) {
    log("message " + std::string(objectName) + "." + std::string(method) + "(" + message + ")");
    Engine* e = Engine::current();
    Node* n = e ? e->scenes().findActive(objectName) : nullptr;
    if (!n) {
        Log::error(std::string(kSdk) + ": no active object named " + std::string(objectName));
        return false;
    }
    // The receivers are gathered as weak references first, since a handler may remove components
    // or destroy the object during the round. Each one is looked at again just before its turn.
    std::vector<Weak<Component>> receivers;
    for (const auto& c : n->components())
        if (dynamic_cast<MessageReceiver*>(c.get())) receivers.emplace_back(c.get());
    bool received = false;
    for (auto& w : receivers) {
        auto* r = dynamic_cast<MessageReceiver*>(w.get());
        if (!r) continue;
        try {
            // The call stands on the left of the || so that later receivers still get the message
            // after one has taken it.
            received = r->receiveMessage(method, message) || received;
        } catch (const std::exception& ex) {
            logCallbackFailure(ex.what());
        } catch (...) {
            logCallbackFailure("unknown error");
        }
    }
    if (!received) Log::error(std::string(kSdk) + ": nobody on " + std::string(objectName) + " takes " + std::string(method));
    return received;
}

std::string DefaultLayoutBuilder::build() const {
    return "gravity=" + std::to_string(gravity_) + ";margin=" + std::to_string(margin_.left) + "," +
           std::to_string(margin_.top) + "," + std::to_string(margin_.right) + "," + std::to_string(margin_.bottom);
}

BannerInterface& NativeInterfaceFactory::CreateBannerAdInterface() { return state().banners; }

void BannerInterface::TryCreateBanner(const std::string& params) {
    // The parameters carry the api key, which no log line shows: lines name the banner and spot.
    auto f = split(params, ':');
    // The object name may itself hold ":"; the thirteen fields after it are fixed.
    constexpr size_t kFixed = 13;
    if (f.size() < kFixed + 1) {
        log("banner create");
        Log::error(std::string(kSdk) + ": banner rejected (too few fields): " + std::to_string(f.size()) +
                   " fields, not " + std::to_string(kFixed + 1));
        return;
    }
    // Counts from the end to find where the name stops. For a banner named "a:b" there are 15
    // pieces, so first is 15 - 13 = 2, and pieces 0 and 1 are joined again with ":". From first on
    // come the api key, spot, adjust flag, size code, gravity, four margins and four colour
    // values.
    const size_t first = f.size() - kFixed;
    std::string name = f[0];
    for (size_t i = 1; i < first; ++i) name += ":" + f[i];
    log("banner create " + name + " spot=" + f[first + 1]);
    // Every rejection happens before the map is touched, so a bad text leaves an existing banner
    // of the same name as it was.
    auto reject = [&](std::string_view why) {
        Log::error(std::string(kSdk) + ": banner rejected (" + std::string(why) + "): " + name);
    };
    Banner b;
    b.apiKey = f[first];
    float m[4], c[4];
    if (!toInt(f[first + 1], b.spot)) return reject("spot id");
    if (f[first + 2] != "true" && f[first + 2] != "false") return reject("adjust size");
    // Keeps the code a valid index into kSizes for bannerOverlay.
    if (!toInt(f[first + 3], b.size) || b.size < 0 || b.size > 4) return reject("size code");
    if (!toInt(f[first + 4], b.gravity)) return reject("gravity");
    for (int i = 0; i < 4; ++i)
        if (!toFloat(f[first + 5 + i], m[i])) return reject("margin");
    for (int i = 0; i < 4; ++i)
        if (!toFloat(f[first + 9 + i], c[i])) return reject("colour");
    b.margin = {m[0], m[1], m[2], m[3]};
    auto& all = state().byName;
    // The old overlay must go before its id is overwritten, or nothing could take it off the
    // screen any more. The new banner starts out neither loaded nor visible, so it needs its own
    // ShowBanner.
    if (auto old = all.find(name); old != all.end()) hideOverlay(old->second);
    all[name] = b;
    // Captures the name and not a pointer, because the banner may be destroyed before the next
    // frame.
    Network::current().afterFrames(1, [name] {
        auto& all = state().byName;
        auto it = all.find(name);
        if (it == all.end()) return;  // destroyed meanwhile
        if (Network::current().takeFailure(Provider::Nend, AdKind::Banner, Stage::Load)) {
            sendMessage(name, "NendAdView_OnFailToReceiveAd", std::to_string(kNoAdCode) + ":no ad to show");
            return;
        }
        // Set before the message, so a receiver that answers with ShowBanner gets the overlay at
        // once; showLoaded below then finds it there and does nothing.
        it->second.loaded = true;
        sendMessage(name, "NendAdView_OnFinishLoad", "");
        // The receiver may have destroyed the banner.
        it = all.find(name);
        if (it == all.end()) return;
        showLoaded(name, it->second);
        sendMessage(name, "NendAdView_OnReceiveAd", "");
    });
}

void BannerInterface::ShowBanner(const std::string& name) {
    log("banner show " + name);
    Banner* b = find(name, "show");
    if (!b) return;
    // A failed show leaves visible unchanged, so a banner not asked for before does not pop up
    // when its load finishes.
    if (Network::current().takeFailure(Provider::Nend, AdKind::Banner, Stage::Show)) {
        Log::error(std::string(kSdk) + ": banner could not be shown: " + name);
        return;
    }
    // Before the load has finished this only notes the wish, and the load's callback puts up the
    // overlay.
    b->visible = true;
    showLoaded(name, *b);
}

void BannerInterface::HideBanner(const std::string& name) {
    log("banner hide " + name);
    if (Banner* b = find(name, "hide")) {
        // Without this, a load that finishes later would bring the banner back. The ad stays
        // loaded, so the next ShowBanner works at once.
        b->visible = false;
        hideOverlay(*b);
    }
}

void BannerInterface::ResumeBanner(const std::string& name) { log("banner resume " + name); }
void BannerInterface::PauseBanner(const std::string& name) { log("banner pause " + name); }

// An unknown name is ignored without an error, unlike in show and hide. A load still under way
// finds no entry in the next frame and sends no message.
void BannerInterface::DestroyBanner(const std::string& name) {
    log("banner destroy " + name);
    auto& all = state().byName;
    auto it = all.find(name);
    if (it == all.end()) return;
    hideOverlay(it->second);
    all.erase(it);
}

void BannerInterface::LayoutBanner(const std::string& name, const std::string& layout) {
    log("banner layout " + name + " " + layout);
}

bool BannerInterface::exists(const std::string& name) const { return state().byName.count(name) > 0; }
// Tells whether the banner is on screen now, so it is false between ShowBanner and the end of the
// load.
bool BannerInterface::visible(const std::string& name) const {
    auto& all = state().byName;
    auto it = all.find(name);
    return it != all.end() && it->second.overlay != 0;
}
bool BannerInterface::loaded(const std::string& name) const {
    auto& all = state().byName;
    auto it = all.find(name);
    return it != all.end() && it->second.loaded;
}

NendAdInterstitial* NendAdInterstitial::Instance() { return state().interstitial.get(); }

// Keeps a single instance: the first one registers itself and survives scene changes, and a later
// copy has its whole node destroyed. The reference is weak, so once the first is gone another can
// take its place.
void NendAdInterstitial::awake() {
    auto& st = state();
    if (st.interstitial && !st.interstitial.sameAs(this)) {
        log("interstitial exists already; the copy on " + node().name() + " removes itself");
        if (Engine* e = Engine::current()) e->destroy(&node());
        return;
    }
    log("interstitial created on " + node().name());
    st.interstitial = this;
    if (Engine* e = Engine::current()) e->scenes().dontDestroyOnLoad(&node());
}

void NendAdInterstitial::Load(const std::string& apiKey, const std::string& spotId) {
    log("interstitial load spotid=" + spotId);
    Weak<NendAdInterstitial> self(this);
    int spot = 0;
    if (!toInt(spotId, spot)) {
        Log::error(std::string(kSdk) + ": interstitial spot id is not a number: " + spotId);
        // Even a bad spot id is reported a frame later, like other load results, and with 0 as the
        // spot.
        Network::current().afterFrames(1, [self] {
            if (self) self->AdLoaded.raise({0, InterstitialLoadStatus::InvalidSpot});
        });
        return;
    }
    // Remembered before the outcome is known, because closeNow uses it to load the next ad for
    // this spot.
    state().interstitialAsked[spot] = apiKey;
    Network::current().afterFrames(1, [self, spot, apiKey] {
        if (!self) return;
        if (Network::current().takeFailure(Provider::Nend, AdKind::Interstitial, Stage::Load)) {
            log("interstitial load failed spot=" + std::to_string(spot));
            self->AdLoaded.raise({spot, InterstitialLoadStatus::FailedAdRequest});
            return;
        }
        state().interstitialLoaded[spot] = apiKey;
        log("interstitial loaded spot=" + std::to_string(spot));
        self->AdLoaded.raise({spot, InterstitialLoadStatus::Success});
    });
}

bool NendAdInterstitial::isLoaded(int spotId) const { return state().interstitialLoaded.count(spotId) > 0; }
bool NendAdInterstitial::showing() const { return state().interstitialOverlay != 0; }

void NendAdInterstitial::Show(int spotId) {
    log("interstitial show spot=" + std::to_string(spotId));
    auto& st = state();
    auto result = InterstitialShowResult::Shown;
    // The order decides which result is reported, and a failure is taken only if the interstitial
    // could otherwise be shown. After a refusal the loaded ad is kept and can be shown later.
    if (st.interstitialOverlay) result = InterstitialShowResult::ShowAlready;
    else if (!st.interstitialLoaded.count(spotId)) result = InterstitialShowResult::NotLoaded;
    else if (Network::current().takeFailure(Provider::Nend, AdKind::Interstitial, Stage::Show))
        result = InterstitialShowResult::RequestIncomplete;
    if (result != InterstitialShowResult::Shown) {
        log("interstitial not shown spot=" + std::to_string(spotId) + " result=" + std::to_string(static_cast<int>(result)));
        AdShown.raise({spotId, result});
        return;
    }
    // One load is good for one showing.
    st.interstitialLoaded.erase(spotId);
    st.interstitialSpot = spotId;
    Weak<NendAdInterstitial> self(this);
    const std::string slot = "spot " + std::to_string(spotId);
    st.interstitialOverlay = Network::current().addOverlay(
        Overlay::covering("nend", "interstitial", slot, "nend interstitial " + slot), [self] {
        if (!self) return;
        self->AdClicked.raise({state().interstitialSpot, InterstitialClickType::Close});
        // The click handler may have destroyed the object, hence the second test.
        if (self) self->closeNow();
    });
    st.interstitialTimer = Network::current().afterSeconds(Network::current().interstitialSeconds(), [self] {
        // The timer has just fired, so its id is dropped before closeNow runs.
        state().interstitialTimer = 0;
        if (self) self->closeNow();
    });
    AdShown.raise({spotId, InterstitialShowResult::Shown});
}

// Both a tap and the timer end here; the overlay test lets only the first go on, so the next load
// is started once.
void NendAdInterstitial::closeNow() {
    auto& st = state();
    if (!st.interstitialOverlay) return;
    log("interstitial closed spot=" + std::to_string(st.interstitialSpot));
    Network::current().removeOverlay(st.interstitialOverlay);
    Network::current().cancel(st.interstitialTimer);
    st.interstitialOverlay = 0;
    st.interstitialTimer = 0;
    // The SDK loads the next interstitial of that spot by itself.
    const int spot = st.interstitialSpot;
    auto asked = st.interstitialAsked.find(spot);
    // The result arrives through AdLoaded a frame later, so listeners see that event without
    // having called Load themselves.
    if (asked != st.interstitialAsked.end()) Load(asked->second, std::to_string(spot));
}

std::unique_ptr<NendAdRewardedVideo> NendAdRewardedVideo::NewVideoAd(int spotId, const std::string& apiKey) {
    log("video new spot=" + std::to_string(spotId));
    return std::make_unique<NendAdRewardedVideo>(spotId, apiKey);
}

NendAdRewardedVideo::NendAdRewardedVideo(int spotId, std::string apiKey) : spotId_(spotId), apiKey_(std::move(apiKey)) {}

// Takes the video off the screen and stops its timer without raising AdClosed. A load still
// pending needs no cancelling, as its callback checks the weak reference.
NendAdRewardedVideo::~NendAdRewardedVideo() {
    if (overlay_) Network::current().removeOverlay(overlay_);
    if (endAction_) Network::current().cancel(endAction_);
}

std::string NendAdRewardedVideo::toString() const {
    return "NendAdRewardedVideo(spot=" + std::to_string(spotId_) + ")";
}

void NendAdRewardedVideo::Load() {
    log("video load spot=" + std::to_string(spotId_));
    // A second call while loading is dropped, and the one load under way answers for both.
    if (loading_) return;
    loading_ = true;
    Weak<NendAdRewardedVideo> self(this);
    Network::current().afterFrames(1, [self] {
        if (!self) return;
        // Cleared before the events, so a handler can call Load again right away.
        self->loading_ = false;
        if (Network::current().takeFailure(Provider::Nend, AdKind::Video, Stage::Load)) {
            log("video load failed spot=" + std::to_string(self->spotId_));
            self->AdFailedToLoad.raise(kNoAdCode);
            return;
        }
        self->loaded_ = true;
        log("video loaded spot=" + std::to_string(self->spotId_));
        self->AdLoaded.raise();
    });
}

bool NendAdRewardedVideo::IsLoaded() const {
    log("video loaded asked spot=" + std::to_string(spotId_) + ": " + (loaded_ ? "yes" : "no"));
    return loaded_;
}

void NendAdRewardedVideo::Show() {
    log("video show spot=" + std::to_string(spotId_));
    if (overlay_) return;
    Weak<NendAdRewardedVideo> self(this);
    const bool fail = !loaded_ || Network::current().takeFailure(Provider::Nend, AdKind::Video, Stage::Show);
    // The loaded video is used up whether the show works or not, so each further show needs a new
    // Load.
    loaded_ = false;
    if (fail) {
        Network::current().afterFrames(1, [self] {
            if (!self) return;
            log("video failed to play spot=" + std::to_string(self->spotId_));
            self->AdFailedToPlay.raise();
        });
        return;
    }
    const std::string slot = "spot " + std::to_string(spotId_);
    // A tap before the end goes through closeNow, which cancels the end of play, so there is no
    // reward.
    overlay_ = Network::current().addOverlay(Overlay::covering("nend", "movie", slot, "nend movie " + slot), [self] {
        if (self) self->closeNow();
    });
    endAction_ = Network::current().afterSeconds(Network::current().videoSeconds(), [self] {
        if (self) self->finishPlaying();
    });
    AdShown.raise();
    // The AdShown handler may have destroyed this object, and its members must not be touched
    // then.
    if (self) AdStarted.raise();
}

void NendAdRewardedVideo::finishPlaying() {
    endAction_ = 0;
    log("video completed spot=" + std::to_string(spotId_));
    Weak<NendAdRewardedVideo> self(this);
    AdCompleted.raise();
    // Checked again after each event, since either handler may drop the last owner of this video.
    if (self) Rewarded.raise({"coin", 1});
    if (!self) return;
    // Kept in endAction_ so that a close, a release or the destructor can still cancel it during
    // that frame.
    endAction_ = Network::current().afterFrames(1, [self] {
        if (!self) return;
        self->endAction_ = 0;
        self->closeNow();
    });
}

void NendAdRewardedVideo::closeNow() {
    if (!overlay_) return;
    log("video closed spot=" + std::to_string(spotId_));
    Network::current().removeOverlay(overlay_);
    overlay_ = 0;
    if (endAction_) Network::current().cancel(endAction_);
    endAction_ = 0;
    // Raised last, with the state already reset: a handler may load again or destroy the object,
    // and nothing after it uses a member.
    AdClosed.raise();
}

// Ends a showing like closeNow but raises no AdClosed, and also gives up a loaded video.
void NendAdRewardedVideo::Release() {
    log("video release spot=" + std::to_string(spotId_));
    if (overlay_) Network::current().removeOverlay(overlay_);
    if (endAction_) Network::current().cancel(endAction_);
    overlay_ = 0;
    endAction_ = 0;
    loaded_ = false;
}

}  // namespace plat::ads::nend
