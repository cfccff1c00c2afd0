#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ads/network.h"
#include "platform/core/node.h"

// Stand-in for the nend ad-network SDK: native banners driven by a parameter string and
// addressed by scene-object name, the interstitial singleton and rewarded videos.
namespace plat::ads::nend {

struct NendID {
    std::string apiKey;
    int spotID = 0;
};

struct Account {
    std::optional<NendID> android;
    std::optional<NendID> iOS;
};

struct Margin {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct NendError {
    int code = 0;
    std::string message;
};

// Gravity bits of a banner.
enum Gravity : int { LEFT = 1, TOP = 2, RIGHT = 4, BOTTOM = 8, CENTER_VERTICAL = 16, CENTER_HORIZONTAL = 32 };

// The native side talks back by method name to the scene object named in the banner's
// parameter string; a component that wants those messages implements this.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // False when the method is not one of the receiver's.
    virtual bool receiveMessage(std::string_view method, const std::string& message) = 0;
};

// Delivers a native message now to every receiver on the active object of that name; this is
// also how a test fires any banner callback. False when nobody received it.
bool sendMessage(std::string_view objectName, std::string_view method, const std::string& message);

class LayoutBuilder {
public:
    virtual ~LayoutBuilder() = default;
};

// The SDK's own layout builder: gravity bits and margins as a layout text.
class DefaultLayoutBuilder : public LayoutBuilder {
public:
    DefaultLayoutBuilder& gravity(int bits) {
        gravity_ = bits;
        return *this;
    }
    DefaultLayoutBuilder& margin(Margin m) {
        margin_ = m;
        return *this;
    }
    std::string build() const;

private:
    int gravity_ = CENTER_HORIZONTAL | BOTTOM;
    Margin margin_;
};

// The native banner side, shared by every banner of the app.
class BannerInterface {
public:
    // Parameter string: object name, api key, spot id, adjust size, size code, gravity bits,
    // margin left, top, right, bottom, colour r, g, b, a; joined by ":".
    void TryCreateBanner(const std::string& params);
    void ShowBanner(const std::string& name);
    void HideBanner(const std::string& name);
    void ResumeBanner(const std::string& name);
    void PauseBanner(const std::string& name);
    void DestroyBanner(const std::string& name);
    void LayoutBanner(const std::string& name, const std::string& layout);

    // For tests and frontends.
    bool exists(const std::string& name) const;
    bool visible(const std::string& name) const;
    bool loaded(const std::string& name) const;
};

// The SDK's factory of native interfaces.
struct NativeInterfaceFactory {
    static BannerInterface& CreateBannerAdInterface();
};

// Base of the SDK's banner components. Its creation step creates the banner; when its object
// is destroyed it destroys the native banner of the object's name.
class NendAdView : public Component, public MessageReceiver {
public:
    virtual void Create() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Resume() = 0;
    virtual void Pause() = 0;
    virtual void Destroy() = 0;
    virtual void Layout(const LayoutBuilder* builder) = 0;

    void awake() override { Create(); }
    void onDestroy() override { Destroy(); }
};

enum class InterstitialLoadStatus { Success, FailedAdRequest, FailedAdDownload, InvalidSpot };
enum class InterstitialShowResult { Shown, NotLoaded, RequestIncomplete, FrequencyNotReached, ShowAlready };
enum class InterstitialClickType { Download, Close, Information };

struct InterstitialLoadArgs {
    int spotId = 0;
    InterstitialLoadStatus status = InterstitialLoadStatus::Success;
};
struct InterstitialShowArgs {
    int spotId = 0;
    InterstitialShowResult result = InterstitialShowResult::Shown;
};
struct InterstitialClickArgs {
    int spotId = 0;
    InterstitialClickType type = InterstitialClickType::Close;
};

// The interstitial component: the first one made becomes the singleton and survives scene
// changes; a later one removes its object.
class NendAdInterstitial : public Component {
public:
    static NendAdInterstitial* Instance();

    void awake() override;
    void Load(const std::string& apiKey, const std::string& spotId);
    void Show(int spotId);

    Event<const InterstitialLoadArgs&> AdLoaded;
    Event<const InterstitialShowArgs&> AdShown;
    Event<const InterstitialClickArgs&> AdClicked;

    bool isLoaded(int spotId) const;
    bool showing() const;
    // The viewer taps the ad away.
    void closeNow();
};

struct NendAdRewardedItem {
    std::string currencyName;
    int currencyAmount = 0;
};

// One rewarded-video spot. Show plays the loaded video as a full-screen overlay for the
// network's video length, then reports completed and rewarded, then closed; a tap on the
// overlay closes it early.
class NendAdRewardedVideo : public Object {
public:
    static std::unique_ptr<NendAdRewardedVideo> NewVideoAd(int spotId, const std::string& apiKey);
    NendAdRewardedVideo(int spotId, std::string apiKey);
    ~NendAdRewardedVideo() override;

    void Load();
    bool IsLoaded() const;
    void Show();
    void Release();
    std::string toString() const;

    Event<> AdLoaded;
    Event<int> AdFailedToLoad;
    Event<> AdFailedToPlay;
    Event<> AdShown;
    Event<> AdStarted;
    Event<> AdStopped;
    Event<> AdCompleted;
    Event<> AdClicked;
    Event<> InformationClicked;
    Event<> AdClosed;
    Event<const NendAdRewardedItem&> Rewarded;

    int spotId() const { return spotId_; }
    bool playing() const { return overlay_ != 0; }
    // The viewer closes the video before it ends.
    void closeNow();

private:
    void finishPlaying();
    int spotId_;
    std::string apiKey_;
    bool loaded_ = false;
    bool loading_ = false;
    int overlay_ = 0;
    int endAction_ = 0;
};

}  // namespace plat::ads::nend
