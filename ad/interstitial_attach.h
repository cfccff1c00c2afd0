#pragma once
#include <optional>
#include <string_view>

#include "ad/ad_waku_vars.h"
#include "ad/attach.h"
#include "platform/core/routine.h"

namespace com::quorbel::ad {

class InterstitialAttach {
public:
    static constexpr std::string_view ADTYPE_INTERSTITIAL = "interstitial";

    // nend -> NendInterstatialAttach, iron -> IronInterstatialAttach, any other provider
    // none; none for a type that is not "interstitial".
    static IInterstitialAttach* インターステシャル生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a);
};

class NendInterstatialAttach : public IInterstitialAttach {
public:
    // The object that carries the SDK's interstitial singleton.
    static constexpr std::string_view kSdkObjectName = "NendAdInterstitial";

    ParamList plist{"apikey", "spotid"};

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    // Makes the SDK's interstitial and, a frame later, asks it to load.
    void build() override;
    void show() override;

private:
    plat::Routine loadFirst();
    std::optional<int> spot_;
};

class IronInterstatialAttach : public IInterstitialAttach {
public:
    // The iron interstitial set-up has run in this process.
    static inline bool IronSetuped = false;

    ParamList plist{"appKey"};

    void setparam(std::string_view k, std::string_view v) override { plist.set(k, v); }
    void build() override;
    void show() override;
};

}  // namespace com::quorbel::ad
