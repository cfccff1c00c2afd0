/*
 * Shows full-screen ads through either the nend or the Iron SDK. The factory adds the component
 * for the drawn provider, sets its parameters and builds it, and build starts loading so that show
 * can present an ad later. Both SDKs are reached through process-wide access points, so the
 * attachments hold no ad object of their own; nend goes through a separate root node, Iron through
 * static calls and a class-wide flag. The SDK event handlers log, and the Iron close handler also
 * loads the next ad.
 */
#include "ad/interstitial_attach.h"

#include "ad/iron_setup.h"
#include "platform/ads/iron.h"
#include "platform/ads/nend.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::ad {
namespace {

using plat::Log;
namespace nend = plat::ads::nend;
namespace iron = plat::ads::iron;

std::string errorText(const iron::IronError& e) {
    return "code=" + std::to_string(e.getCode()) + " description=" + e.getDescription();
}

}  // namespace

IInterstitialAttach* InterstitialAttach::インターステシャル生成(plat::Node& 割当GO, const 枠情報& w, const 広告ASP& a) {
    if (w.広告タイプ != ADTYPE_INTERSTITIAL) {
        Log::error("バナーの広告タイプが不正です name=[" + w.広告タイプ + "]");
        return nullptr;
    }
    IInterstitialAttach* i = nullptr;
    if (a.ASP名 == "nend") i = 割当GO.addComponent<NendInterstatialAttach>();
    else if (a.ASP名 == "iron") i = 割当GO.addComponent<IronInterstatialAttach>();
    else return nullptr;
    割当GO.setName(adObjectName(a.ASP名, w.広告タイプ, w.枠名));
    for (const auto& p : a.パラメータリスト) i->setparam(p.パラメーター名, p.値);
    i->build();
    return i;
}

void NendInterstatialAttach::build() {
    // spot_ also serves as the mark that build got a usable id; show refuses to run without it.
    spot_ = parseDecimal(plist["spotid"]);
    if (!spot_) {
        Log::error("NEND インターステシャルを作れません: spotidが数値ではありません spotid=" + plist["spotid"]);
        return;
    }
    plat::Engine* e = plat::Engine::current();
    if (!e) {
        Log::error("NEND インターステシャルを作れません: エンジンがありません");
        return;
    }
    plat::Scene* scene = node().scene();
    // A node outside a scene falls back to the persistent scene, so the SDK object always has a
    // place.
    if (!scene) scene = &e->scenes().persistentScene();
    // The SDK object becomes a root of the scene, not a child of this ad's node, so destroying
    // that node does not take it along.
    plat::Node* holder = scene->addRoot(std::make_unique<plat::Node>(std::string(kSdkObjectName)));
    holder->addComponent<nend::NendAdInterstitial>();
    e->startRoutine(this, loadFirst());
}

plat::Routine NendInterstatialAttach::loadFirst() {
    // The SDK component was added in the same call that started this routine; the wait gives it a
    // frame to come up before Instance() is asked for.
    co_await plat::wait_frames(1);
    nend::NendAdInterstitial* sdk = nend::NendAdInterstitial::Instance();
    if (!sdk) {
        Log::error("NEND インターステシャルのSDKが見つかりません");
        co_return;
    }
    sdk->Load(plist["apikey"], plist["spotid"]);
    sdk->AdLoaded.subscribe(this, [](const nend::InterstitialLoadArgs&) { Log::info("広告のロード完了イベントを受け取りました。"); });
    sdk->AdShown.subscribe(this, [](const nend::InterstitialShowArgs&) { Log::info("広告の表示イベントを受け取りました。"); });
    sdk->AdClicked.subscribe(this, [](const nend::InterstitialClickArgs&) { Log::info("広告のクリックイベントを受け取りました。"); });
    co_await plat::wait_frames(1);
}

void NendInterstatialAttach::show() {
    if (!spot_) {
        Log::error("NEND インターステシャルは作られていません name=" + node().name());
        return;
    }
    if (nend::NendAdInterstitial* sdk = nend::NendAdInterstitial::Instance()) sdk->Show(*spot_);
    else Log::error("NEND インターステシャルのSDKが見つかりません");
}

void IronInterstatialAttach::build() {
    // The flag is shared by all Iron interstitials, and build goes no further when beginIronBuild
    // says no.
    if (!beginIronBuild(IronSetuped)) return;
    auto& ev = iron::IronSource::events();
    ev.InterstitialReady.subscribe(this, [] { Log::info("Iron インターステシャル: ready"); });
    ev.InterstitialLoadFailed.subscribe(this, [](const iron::IronError& e) {
        Log::info("Iron インターステシャル: load failed " + errorText(e));
    });
    ev.InterstitialShowSucceeded.subscribe(this, [] { Log::info("Iron インターステシャル: show succeeded"); });
    ev.InterstitialShowFailed.subscribe(this, [](const iron::IronError& e) {
        Log::info("Iron インターステシャル: show failed " + errorText(e));
    });
    ev.InterstitialClicked.subscribe(this, [] { Log::info("Iron インターステシャル: clicked"); });
    ev.InterstitialOpened.subscribe(this, [] { Log::info("Iron インターステシャル: opened"); });
    // A shown ad is used up, so closing it loads the next one and a later show can find an ad
    // ready.
    ev.InterstitialClosed.subscribe(this, [] {
        iron::IronSource::loadInterstitial();
        Log::info("Iron インターステシャル: closed");
    });
    // The handlers are subscribed before init and the first load, so that no early event is
    // missed. The flag is set last, once both calls have been made.
    iron::IronSource::init(plist["appKey"], {"interstitial"});
    iron::IronSource::loadInterstitial();
    IronSetuped = true;
}

void IronInterstatialAttach::show() {
    // A request that comes too early is only logged, not remembered; the caller has to call show
    // again.
    if (iron::IronSource::isInterstitialReady()) iron::IronSource::showInterstitial();
    else Log::info("Iron インターステシャルの準備ができていません");
}

}  // namespace com::quorbel::ad
