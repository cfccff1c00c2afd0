/*
 * Shows an offer page in a web view and reports one finish for a show when the page sends a click
 * or close message. Build has to come first, as it creates the view and stores the address that
 * show loads.
 */
#include "ad/zorp_incentive_attach.h"

#include "ad/guard.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {

using plat::Log;

void ZorpIncentiveAttach::build() {
    auto* w = node().addComponent<WebviewWithEasyMargin>();
    webview = w;
    // The view keeps this handler, so it holds a weak handle and does nothing once the attachment
    // is gone.
    plat::Weak<ZorpIncentiveAttach> self(this);
    w->setCallFromJS([self](const std::string& m) {
        if (ZorpIncentiveAttach* z = self.get()) z->onPageMessage(m);
    });
    w->init();
    w->setMarginWith画面密度(0, 0, 0, 0, 1);
    url = plist["url"];
    Log::info("ADINCENTIVE URL=" + url);
    w->LoadUrl(url);
}

void ZorpIncentiveAttach::show() {
    plat::Engine* e = plat::Engine::current();
    if (!e) {
        Log::error("ADINCENTIVE: エンジンがないので表示できません");
        return;
    }
    requestRunning_ = true;
    e->startRoutine(this, showSequence());
}

plat::Routine ZorpIncentiveAttach::showSequence() {
    if (auto* w = webview.get()) w->LoadUrl("about:blank");
    co_await plat::wait_seconds(0.5);
    // Fetched again because the view may have gone during the wait.
    if (auto* w = webview.get()) {
        w->LoadUrl(url);
        w->show();
    }
    表示中 = true;
}

void ZorpIncentiveAttach::hide() {
    if (auto* w = webview.get()) w->hide();
    表示中 = false;
}

void ZorpIncentiveAttach::onPageMessage(const std::string& message) {
    if (message != kClose && message != kClicked) return;
    if (auto* w = webview.get()) w->hide();
    if (!requestRunning_) {
        Log::info("ADINCENTIVE: 表示していないときのページのメッセージを無視します " + message);
        return;
    }
    requestRunning_ = false;
    // skiped is true for a close and false for a click; the request is already cleared, so a
    // handler may call show again.
    callGuarded("成果報酬広告の終了コールバック", onfinish, message == kClose);
}

std::string ZorpIncentiveAttach::ToString() const {
    std::string s;
    for (const auto& [k, v] : plist.entries()) s += k + "=" + v + "/";
    return s;
}

void ZorpIncentiveAttach::dump() const { Log::info(ToString()); }

}  // namespace com::quorbel::ad
