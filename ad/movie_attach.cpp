/*
 * Builds the rewarded-video attachments of a slot and turns the events of two ad SDKs into start,
 * finish and error callbacks. The factory picks a class by provider name, hands over the
 * parameters and then builds. Build subscribes to the SDK's events, show opens a request, and a
 * later event settles it. A nend attachment keeps its request in a flag of its own, while iron
 * attachments share one class-wide requester. The callbacks are static, so a handler set through
 * one attachment serves its whole class.
 */
#include "ad/movie_attach.h"

#include "ad/guard.h"
#include "ad/iron_setup.h"
#include "platform/ads/iron.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {
namespace {

using plat::Log;
namespace iron = plat::ads::iron;

}  // namespace

// A wrong type or an unknown provider returns null before a component is added or the node
// renamed. A non-null result does not prove that build succeeded, because build returns nothing
// and reports a bad parameter only in the log.
IMovieAttach* MovieAttach::動画広告生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a, const 広告ASP* sec_a) {
    if (w.広告タイプ != ADTYPE_MOVIE) {
        Log::error("バナーの広告タイプが不正です name=[" + w.広告タイプ + "]");
        return nullptr;
    }
    IMovieAttach* m = nullptr;
    if (a.ASP名 == "nend") m = 割当GO.addComponent<NendMovieAttach>();
    else if (a.ASP名 == "iron") m = 割当GO.addComponent<IronMovieAttach>();
    else return nullptr;
    // The parameters have to be in place before build, which reads them out of plist.
    for (const auto& p : a.パラメータリスト) m->setparam(p.パラメーター名, p.値);
    割当GO.setName(adObjectName(a.ASP名, w.広告タイプ, w.枠名));
    // The second attachment takes nend parameters; a first provider of another kind has none.
    if (sec_a && sec_a->ASP名 == "nend") {
        // The second attachment is already built when m receives it, and m keeps only a weak
        // handle to it.
        m->setSecondInstance(nend動画広告生成(割当GO, *sec_a));
    } else {
        Log::info("2つ目のnend動画広告は作りません: 先頭のASPがnendではありません name=" + w.枠名 + " asp[0]=" +
                  (sec_a ? sec_a->ASP名 : std::string("なし")));
    }
    m->build();
    return m;
}

NendMovieAttach* MovieAttach::nend動画広告生成(plat::Node& 割当GO, const 広告ASP& a) {
    auto* m = 割当GO.addComponent<NendMovieAttach>();
    for (const auto& p : a.パラメータリスト) {
        Log::info("nend param=" + p.パラメーター名);
        m->setparam(p.パラメーター名, p.値);
    }
    m->build();
    return m;
}

void NendMovieAttach::build() {
    Log::info("Nend Build Start");
    auto spot = parseDecimal(plist["spotid"]);
    // Leaving here keeps m_RewardedVideoAd null, which show answers with the error callback.
    if (!spot) {
        Log::error("Nend動画を作れません: spotidが数値ではありません spotid=" + plist["spotid"]);
        return;
    }
    m_RewardedVideoAd = plat::ads::nend::NendAdRewardedVideo::NewVideoAd(*spot, plist["apikey"]);
    auto& v = *m_RewardedVideoAd;
    auto describe = [this] { return m_RewardedVideoAd ? m_RewardedVideoAd->toString() : std::string(); };
    v.AdLoaded.subscribe(this, [] { Log::info("Nend動画:AdLoaded"); });
    v.AdFailedToLoad.subscribe(this, [this, describe](int code) {
        Log::info("Nend動画でエラーが発生しました。 errorcode=" + std::to_string(code) + " reason=AdFailedToLoad " + describe());
        // A load that fails while no request is running ends in the log only, since reportError
        // ignores it.
        reportError();
    });
    v.AdFailedToPlay.subscribe(this, [this, describe] {
        Log::info("Nend動画でエラーが発生しました。 reason=AdFailedToPlay " + describe());
        reportError();
    });
    v.AdShown.subscribe(this, [] { Log::info("Nend動画:AdShown"); });
    v.AdStarted.subscribe(this, [this] {
        Log::info("Nend動画:AdStarted");
        if (requestRunning_) callGuarded("動画広告の開始コールバック", onstart);
    });
    v.AdStopped.subscribe(this, [] { Log::info("Nend動画:AdStopped"); });
    v.AdCompleted.subscribe(this, [this] {
        Log::info("Nend動画:AdCompleted");
        // This settles the request as not skipped, so an AdClosed that follows finds none running
        // and its reportFinish(true) has no effect.
        reportFinish(false);
    });
    v.AdClicked.subscribe(this, [] { Log::info("Nend動画:AdClicked"); });
    v.InformationClicked.subscribe(this, [] { Log::info("Nend動画:InformationClicked"); });
    v.AdClosed.subscribe(this, [this] {
        Log::info("Nend動画:AdClosed");
        // Closed before it was completed: the viewer skipped it.
        reportFinish(true);
        // Fetches the next video, so that a later show can find one loaded.
        if (m_RewardedVideoAd) m_RewardedVideoAd->Load();
    });
    v.Rewarded.subscribe(this, [](const plat::ads::nend::NendAdRewardedItem& item) {
        Log::info("CurrencyName = " + item.currencyName);
        Log::info("CurrencyAmount = " + std::to_string(item.currencyAmount));
    });
    v.Load();
}

void NendMovieAttach::show() {
    if (requestRunning_) {
        Log::info("Nend動画はすでに再生中です");
        return;
    }
    if (m_RewardedVideoAd && m_RewardedVideoAd->IsLoaded()) {
        // Set before Show, so that an event raised during that call already counts for this
        // request.
        requestRunning_ = true;
        m_RewardedVideoAd->Show();
        return;
    }
    Log::info("NEND動画の再生ができません");
    // Called directly because no request was opened, and reportError would therefore drop it.
    callGuarded("動画広告のエラーコールバック", onerror);
    if (m_RewardedVideoAd) m_RewardedVideoAd->Load();
}

void NendMovieAttach::reportFinish(bool skiped) {
    if (!requestRunning_) return;
    // Cleared before the callback: the first report wins, and a handler that calls show again is
    // not turned away as already playing.
    requestRunning_ = false;
    callGuarded("動画広告の終了コールバック", onfinish, skiped);
}

void NendMovieAttach::reportError() {
    if (!requestRunning_) return;
    requestRunning_ = false;
    callGuarded("動画広告のエラーコールバック", onerror);
}

// An empty handler is ignored and leaves the earlier one in place; the same holds for the other
// two setters.
void NendMovieAttach::setOnStart(Action a) {
    if (!a) return;
    onstart = [a] {
        Log::info("Nend setOnStart action");
        a();
    };
}

void NendMovieAttach::setOnFinish(FinishAction a) {
    if (!a) return;
    onfinish = [a](bool skiped) {
        Log::info("Nend onfinish action");
        a(skiped);
    };
}

void NendMovieAttach::setOnError(Action a) {
    if (!a) return;
    onerror = [a] {
        Log::info("Nend setOnError action");
        a();
    };
}

// IronSetuped is static, so only the first attachment gets past the check. Later ones rely on its
// subscriptions and on the appKey it passed to init.
void IronMovieAttach::build() {
    if (!beginIronBuild(IronSetuped)) return;
    // Subscribed once for the class; each event finds its attachment through a weak handle.
    auto& ev = iron::IronSource::events();
    ev.RewardedVideoOpened.subscribe([] {
        Log::info("Iron動画: opened");
        if (requester()) callGuarded("動画広告の開始コールバック", onstart);
    });
    ev.RewardedVideoClosed.subscribe([] {
        Log::info("Iron動画: closed");
        // Closed without a reward: the viewer skipped it.
        if (IronMovieAttach* r = requester()) r->reportFinish(true);
    });
    ev.RewardedVideoAvailabilityChanged.subscribe([](bool available) {
        Log::info(std::string("Iron動画: availability changed ") + (available ? "true" : "false"));
    });
    ev.RewardedVideoStarted.subscribe([] { Log::info("Iron動画: started"); });
    ev.RewardedVideoEnded.subscribe([] { Log::info("Iron動画: ended"); });
    ev.RewardedVideoRewarded.subscribe([](const iron::Placement& p) {
        Log::info("Iron動画: rewarded amount=" + std::to_string(p.getRewardAmount()) + " name=" + p.getRewardName());
        // Settles the request as not skipped; a close event after this finds no requester and
        // reports nothing.
        if (IronMovieAttach* r = requester()) r->reportFinish(false);
    });
    ev.RewardedVideoShowFailed.subscribe([](const iron::IronError& e) {
        Log::info("Iron動画: show failed code=" + std::to_string(e.getCode()) + " description=" + e.getDescription());
        if (IronMovieAttach* r = requester()) r->reportError();
    });
    ev.RewardedVideoClicked.subscribe([](const iron::Placement& p) { Log::info("Iron動画: clicked " + p.getRewardName()); });
    // Comes after the subscriptions, so that events raised from init onwards already have their
    // handlers.
    iron::IronSource::init(plist["appKey"], {"rewardedvideo"});
    IronSetuped = true;
}

void IronMovieAttach::show() {
    Log::info("Iron動画: 再生を要求します");
    // The requester is class-wide, so a video running for another attachment also turns this call
    // away, with a log line and no callback.
    if (requester()) {
        Log::info("Iron動画はすでに再生中です");
        return;
    }
    if (iron::IronSource::isRewardedVideoAvailable()) {
        // Set before the SDK call, because the event handlers find their attachment only through
        // this handle.
        requester_ = this;
        iron::IronSource::showRewardedVideo();
        return;
    }
    Log::info("Iron動画: 再生できる動画がありません");
    callGuarded("動画広告のエラーコールバック", onerror);
}

void IronMovieAttach::reportFinish(bool skiped) {
    // Only the attachment that opened the current request may settle it. The handle is then reset
    // before the callback, so a handler can call show again.
    if (!requestRunning()) return;
    requester_.reset();
    callGuarded("動画広告の終了コールバック", onfinish, skiped);
}

void IronMovieAttach::reportError() {
    if (!requestRunning()) return;
    requester_.reset();
    callGuarded("動画広告のエラーコールバック", onerror);
}

void IronMovieAttach::setOnStart(Action a) {
    if (a) onstart = [a] { a(); };
}

void IronMovieAttach::setOnFinish(FinishAction a) {
    if (a) onfinish = [a](bool skiped) { a(skiped); };
}

void IronMovieAttach::setOnError(Action a) {
    if (a) onerror = [a] { a(); };
}

void IronMovieAttach::onApplicationPause(bool paused) {
    Log::info(std::string("Iron: アプリ一時停止=") + (paused ? "true" : "false"));
    iron::IronSource::onApplicationPause(paused);
}

}  // namespace com::quorbel::ad
