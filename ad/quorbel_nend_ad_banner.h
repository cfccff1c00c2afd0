#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/nend.h"
#include "platform/core/fields.h"

namespace plat::ads::nend {

// Our banner for the nend SDK: configured by setters after it is added, creates the native
// banner only on makebanner and leaves the showing to its owner. The native side parses the
// parameter string and calls the NendAdView_* methods by name on the object of that name.
class QuorbelNendAdBanner : public NendAdView {
public:
    enum BannerSize { SIZE_320x50 = 0, SIZE_320x100 = 1, SIZE_300x100 = 2, SIZE_300x250 = 3, SIZE_728x90 = 4 };

    std::optional<Account> account;
    bool automaticDisplay = true;
    bool outputLog = false;
    bool adjustSize = true;
    BannerSize size = SIZE_320x50;
    plat::Color backgroundColor{0, 0, 0, 0};
    std::optional<std::vector<int>> gravity;
    std::optional<Margin> margin;

    Event<QuorbelNendAdBanner&> AdLoaded;
    Event<QuorbelNendAdBanner&, const NendError&> AdFailedToReceive;
    Event<QuorbelNendAdBanner&> AdReceived;
    Event<QuorbelNendAdBanner&> AdClicked;
    Event<QuorbelNendAdBanner&> AdBacked;
    Event<QuorbelNendAdBanner&> InformationClicked;

    void setautomaticDisplay(bool b) { automaticDisplay = b; }
    void setadjustSize(bool b) { adjustSize = b; }
    void setoutputLog(bool b) { outputLog = b; }
    // The record is replaced first; false (logged) when spotid is not a decimal integer, and
    // the record then holds spot id 0.
    bool setAccountAndroid(std::string_view apikey, std::string_view spotid);
    bool setAccountIOS(std::string_view apikey, std::string_view spotid);
    void setAccountAndroid(std::string_view apikey, int spotid);
    void setSize(std::string_view s);
    void setGravity(std::string_view positionY);
    void setMargin(float l, float t, float r, float b);

    void makebanner() { Create(); }
    std::string MakeParams() const;

    // The SDK base creates the banner on creation; this one waits for makebanner.
    void awake() override {}
    void start() override;

    void Create() override;
    void Show() override;
    void Hide() override;
    void Resume() override;
    void Pause() override;
    void Destroy() override;
    void Layout(const LayoutBuilder* builder) override;

    bool receiveMessage(std::string_view method, const std::string& message) override;
    void NendAdView_OnFinishLoad(const std::string& message);
    void NendAdView_OnFailToReceiveAd(const std::string& message);
    void NendAdView_OnReceiveAd(const std::string& message);
    void NendAdView_OnClickAd(const std::string& message);
    void NendAdView_OnDismissScreen(const std::string& message);
    void NendAdView_OnClickInformation(const std::string& message);

private:
    BannerInterface& native();
    BannerInterface* interface_ = nullptr;
    bool created_ = false;
};

}  // namespace plat::ads::nend
