/*
 * Simulates an SDK for full-screen interstitials and rewarded videos on top of the current
 * Network, which supplies the delays, the overlays and the failures to play out. All calls share
 * one IronState kept by that Network. Calling init comes first, as it enables the ad units and
 * starts the first video load. A successful show uses up the loaded ad, puts up an overlay and
 * starts a timer; a tap on the overlay or the timer then leads to the matching close function.
 * Callers learn the outcome through events, and those for loads and failed shows come in a later
 * frame.
 */
#include "platform/ads/iron.h"

#include <algorithm>

#include "platform/core/log.h"

namespace plat::ads::iron {
namespace {

constexpr std::string_view kSdk = "iron-sdk";
constexpr double kReloadSeconds = 1.0;

enum class Showing { None, Interstitial, Video };

// The fields showing, overlay and timer describe the one ad on screen: a show sets them together
// and endShowing resets them. An overlay or timer of 0 means there is none.
struct IronState {
    Events events;
    bool initialised = false;
    std::string appKey;
    bool interstitialUnit = false;
    bool videoUnit = false;
    bool interstitialReady = false;
    bool interstitialLoading = false;
    bool videoAvailable = false;
    bool videoLoading = false;
    Showing showing = Showing::None;
    int overlay = 0;
    int timer = 0;
};

// Delayed callbacks call this again when they run instead of holding on to a reference from the
// frame that scheduled them.
IronState& state() { return Network::current().state<IronState>(); }
void log(std::string_view text) { logCall(kSdk, text); }

const IronError kNoFill{509, "No ads to show"};
const IronError kNotInitialised{508, "init() has not been called"};
const IronError kShowFailed{520, "Show failed"};
const Placement kPlacement{"DefaultRewardedVideo", "Virtual Item", 1};

void loadVideo(int frames) {
    auto& st = state();
    // Makes repeated calls harmless: init, a close, a failed show and the retry timer may each ask
    // for a load, yet only one runs at a time and none runs while a video is waiting.
    if (!st.initialised || !st.videoUnit || st.videoLoading || st.videoAvailable) return;
    st.videoLoading = true;
    Network::current().afterFrames(frames, [] {
        auto& st = state();
        // Must be cleared before the retry below is due, or the guard at the top of loadVideo
        // would turn it away.
        st.videoLoading = false;
        if (Network::current().takeFailure(Provider::Iron, AdKind::Video, Stage::Load)) {
            log("rewarded video load failed; trying again later");
            st.events.RewardedVideoAvailabilityChanged.raise(false);
            // A failed load is tried again after kReloadSeconds, and again after each further
            // failure, until a video is available.
            Network::current().afterSeconds(kReloadSeconds, [] { loadVideo(1); });
            return;
        }
        st.videoAvailable = true;
        log("rewarded video available");
        st.events.RewardedVideoAvailabilityChanged.raise(true);
    });
}

// The type also picks the ad unit: "movie" gives the slot "rewardedvideo" and the label "iron
// movie", while other types get the slot "interstitial".
Overlay fullScreen(const char* type) {
    const std::string t = type;
    return Overlay::covering("iron", t, t == "movie" ? "rewardedvideo" : "interstitial", "iron " + t);
}

// Clears the screen and the state without raising events. A tap can come before the timer is due,
// so the timer is cancelled here; timer callbacks set the id to 0 first, as theirs has already
// fired.
void endShowing() {
    auto& st = state();
    if (st.overlay) Network::current().removeOverlay(st.overlay);
    if (st.timer) Network::current().cancel(st.timer);
    st.overlay = 0;
    st.timer = 0;
    st.showing = Showing::None;
}

void closeVideo() {
    // Only the first of several closes counts, so RewardedVideoClosed is raised once per showing.
    if (state().showing != Showing::Video) return;
    log("rewarded video closed");
    // The state is reset before the event, so a handler already finds the screen free.
    endShowing();
    state().events.RewardedVideoClosed.raise();
    loadVideo(1);
}

void closeInterstitial() {
    if (state().showing != Showing::Interstitial) return;
    log("interstitial closed");
    endShowing();
    state().events.InterstitialClosed.raise();
}

}  // namespace

Events& IronSource::events() { return state().events; }

void IronSource::setClientSideCallbacks(bool on) { log(std::string("client-side callbacks ") + (on ? "on" : "off")); }

std::string IronSource::getAdvertiserId() {
    log("advertiser id asked");
    return "00000000-0000-4000-8000-000000000000";
}

void IronSource::validateIntegration() { log("integration valid"); }

std::string IronSource::pluginVersion() { return "stand-in 1.0"; }

void IronSource::init(const std::string& appKey, const std::vector<std::string>& adUnits) {
    std::string units;
    for (const auto& u : adUnits) units += (units.empty() ? "" : ",") + u;
    log("init units=" + units);
    auto& st = state();
    st.initialised = true;
    st.appKey = appKey;
    // Units are only ever switched on here, so a second init with other units adds to the earlier
    // ones.
    if (std::find(adUnits.begin(), adUnits.end(), "interstitial") != adUnits.end()) st.interstitialUnit = true;
    if (std::find(adUnits.begin(), adUnits.end(), "rewardedvideo") != adUnits.end()) {
        st.videoUnit = true;
        loadVideo(1);
    }
}

bool IronSource::initialised() { return state().initialised; }

void IronSource::loadInterstitial() {
    log("interstitial load");
    auto& st = state();
    if (!st.initialised || !st.interstitialUnit) {
        Log::error(std::string(kSdk) + ": interstitial load before init");
        Network::current().afterFrames(1, [] { state().events.InterstitialLoadFailed.raise(kNotInitialised); });
        return;
    }
    // A request while an interstitial is loading or ready is dropped and raises no event of its
    // own.
    if (st.interstitialLoading || st.interstitialReady) return;
    st.interstitialLoading = true;
    Network::current().afterFrames(1, [] {
        auto& st = state();
        st.interstitialLoading = false;
        if (Network::current().takeFailure(Provider::Iron, AdKind::Interstitial, Stage::Load)) {
            log("interstitial load failed");
            st.events.InterstitialLoadFailed.raise(kNoFill);
            return;
        }
        st.interstitialReady = true;
        log("interstitial ready");
        st.events.InterstitialReady.raise();
    });
}

bool IronSource::isInterstitialReady() {
    bool ready = state().interstitialReady;
    log(std::string("interstitial ready asked: ") + (ready ? "yes" : "no"));
    return ready;
}

void IronSource::showInterstitial() {
    log("interstitial show");
    auto& st = state();
    // The failure is asked for last, so it is taken only by a show that would otherwise have
    // worked. Any failed show also gives up the interstitial that was ready, and the next one
    // needs a new load.
    if (st.showing != Showing::None || !st.interstitialReady ||
        Network::current().takeFailure(Provider::Iron, AdKind::Interstitial, Stage::Show)) {
        st.interstitialReady = false;
        Network::current().afterFrames(1, [] {
            log("interstitial show failed");
            state().events.InterstitialShowFailed.raise(kShowFailed);
        });
        return;
    }
    st.interstitialReady = false;
    st.showing = Showing::Interstitial;
    st.overlay = Network::current().addOverlay(fullScreen("interstitial"), [] { closeInterstitial(); });
    st.timer = Network::current().afterSeconds(Network::current().interstitialSeconds(), [] {
        state().timer = 0;
        closeInterstitial();
    });
    st.events.InterstitialOpened.raise();
    st.events.InterstitialShowSucceeded.raise();
}

bool IronSource::isRewardedVideoAvailable() {
    bool available = state().videoAvailable;
    log(std::string("rewarded video available asked: ") + (available ? "yes" : "no"));
    return available;
}

void IronSource::showRewardedVideo() {
    log("rewarded video show");
    auto& st = state();
    if (st.showing != Showing::None || !st.videoAvailable ||
        Network::current().takeFailure(Provider::Iron, AdKind::Video, Stage::Show)) {
        // Handlers are told of the lost video only if there was one; a show with nothing available
        // goes straight to the delayed failure.
        if (st.videoAvailable) {
            st.videoAvailable = false;
            st.events.RewardedVideoAvailabilityChanged.raise(false);
        }
        Network::current().afterFrames(1, [] {
            log("rewarded video show failed");
            state().events.RewardedVideoShowFailed.raise(kShowFailed);
            loadVideo(1);
        });
        return;
    }
    st.videoAvailable = false;
    st.showing = Showing::Video;
    st.overlay = Network::current().addOverlay(fullScreen("movie"), [] { closeVideo(); });
    // Runs only if the video plays to its end: an earlier close cancels it through endShowing, and
    // the viewer gets no reward.
    st.timer = Network::current().afterSeconds(Network::current().videoSeconds(), [] {
        auto& st = state();
        st.timer = 0;
        log("rewarded video ended");
        st.events.RewardedVideoEnded.raise();
        // The handler of the event just raised may have closed the video, in which case no reward
        // is due. The same test after the reward keeps a close from being scheduled for a video
        // already gone.
        if (state().showing != Showing::Video) return;
        st.events.RewardedVideoRewarded.raise(kPlacement);
        if (state().showing != Showing::Video) return;
        // The closing step is kept in the timer field too, so a tap within that last frame cancels
        // it.
        state().timer = Network::current().afterFrames(1, [] {
            state().timer = 0;
            closeVideo();
        });
    });
    st.events.RewardedVideoAvailabilityChanged.raise(false);
    st.events.RewardedVideoOpened.raise();
    st.events.RewardedVideoStarted.raise();
}

void IronSource::onApplicationPause(bool paused) { log(std::string("application ") + (paused ? "paused" : "resumed")); }

// With nothing on screen this ends up in closeInterstitial, whose own test makes it do nothing.
void IronSource::closeNow() {
    if (state().showing == Showing::Video) closeVideo();
    else closeInterstitial();
}

}  // namespace plat::ads::iron
