#pragma once
#include <string>
#include <vector>

#include "platform/ads/network.h"

// Stand-in for the iron ad-mediation SDK: one static entry point, class-wide events.
namespace plat::ads::iron {

struct IronError {
    int code = 0;
    std::string description;
    int getCode() const { return code; }
    const std::string& getDescription() const { return description; }
};

struct Placement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
    const std::string& getRewardName() const { return rewardName; }
    int getRewardAmount() const { return rewardAmount; }
};

struct Events {
    Event<> InterstitialReady;
    Event<const IronError&> InterstitialLoadFailed;
    Event<> InterstitialShowSucceeded;
    Event<const IronError&> InterstitialShowFailed;
    Event<> InterstitialClicked;
    Event<> InterstitialOpened;
    Event<> InterstitialClosed;

    Event<> RewardedVideoOpened;
    Event<> RewardedVideoClosed;
    Event<bool> RewardedVideoAvailabilityChanged;
    Event<> RewardedVideoStarted;
    Event<> RewardedVideoEnded;
    Event<const Placement&> RewardedVideoRewarded;
    Event<const IronError&> RewardedVideoShowFailed;
    Event<const Placement&> RewardedVideoClicked;
};

// Interstitials load on request and cover the screen until tapped or for the network's
// interstitial time; rewarded videos load by themselves after init and after each close, play
// for the network's video length, then report ended and rewarded, then closed.
class IronSource {
public:
    static Events& events();

    static void setClientSideCallbacks(bool on);
    static std::string getAdvertiserId();
    static void validateIntegration();
    static std::string pluginVersion();
    static void init(const std::string& appKey, const std::vector<std::string>& adUnits);
    static bool initialised();

    static void loadInterstitial();
    static bool isInterstitialReady();
    static void showInterstitial();

    static bool isRewardedVideoAvailable();
    static void showRewardedVideo();

    static void onApplicationPause(bool paused);

    // The viewer closes whatever full-screen iron ad is shown.
    static void closeNow();
};

}  // namespace plat::ads::iron
