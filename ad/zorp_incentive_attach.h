#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "ad/attach.h"
#include "ad/webview_with_easy_margin.h"
#include "platform/core/routine.h"

namespace com::quorbel::ad {

// The incentive ad: an offer page shown full screen in the web view. The page reports a click
// on its offer ("action=fenlaad_clicked", reward earned) or its closing ("action=fenlaad_close")
// through a page message. The web view displays nothing, so no message arrives in this system.
class ZorpIncentiveAttach : public plat::Component {
public:
    using FinishAction = std::function<void(bool skiped)>;
    static constexpr std::string_view kObjectName = "Zorp[成果報酬広告]";
    static constexpr std::string_view kClose = "action=fenlaad_close";
    static constexpr std::string_view kClicked = "action=fenlaad_clicked";

    plat::Weak<WebviewWithEasyMargin> webview;
    std::string url;
    bool 表示中 = false;
    static inline FinishAction onfinish;
    bool dumpbutton_placeholder = false;
    ParamList plist{"url"};

    void setparam(std::string_view k, std::string_view v) { plist.set(k, v); }
    void build();
    void setOnStart(std::function<void()>) {}
    void setOnFinish(FinishAction a) { onfinish = std::move(a); }
    void setOnError(std::function<void()>) {}
    // Loads the blank page, and half a second later the offer page, then shows it.
    void show();
    void hide();
    std::string ToString() const;
    void dump() const;

    // A page message: a finish is reported only for a show that is running.
    void onPageMessage(const std::string& message);
    bool requestRunning() const { return requestRunning_; }

private:
    plat::Routine showSequence();
    bool requestRunning_ = false;
};

}  // namespace com::quorbel::ad
