#include "entry/boot.h"

#include <exception>
#include <functional>
#include <memory>

#include "ad/ad.h"
#include "env/constans.h"
#include "env/game_env.h"
#include "env/util.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/http.h"
#include "platform/io/preferences.h"

namespace entry {
namespace {

using com::quorbel::GameEnv;
using com::quorbel::Util;
using com::quorbel::ad::Ad;
using plat::Log;

plat::Preferences* preferences() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->service<plat::Preferences>() : nullptr;
}

// One step of the slot set-up; what it throws is logged with the slot's name and the next
// steps still run, so one bad slot costs only itself.
void createSlot(std::string_view slot, const std::function<void(Ad&)>& create) {
    Ad* manager = Ad::instance();
    if (!manager) {
        Log::error("boot: there is no ad manager; the ad slot " + std::string(slot) + " is not created");
        return;
    }
    try {
        create(*manager);
    } catch (const std::exception& e) {
        Log::error("boot: the ad slot " + std::string(slot) + " could not be created: " + e.what());
    } catch (...) {
        Log::error("boot: the ad slot " + std::string(slot) + " could not be created: unknown error");
    }
}

}  // namespace

void boot::configure(plat::Fields& f) { 次のシーン名 = f.str("次のシーン名"); }

void boot::awake() {
    com::quorbel::adv::GameStat::setステージ範囲("");
    GameEnv::シーン追加(kEnvironmentScene);
}

void boot::start() {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, bootSequence());
}

void boot::update() {
    if (sceneChangeRequested_ || !アニメ再生完了 || !confloaded) return;
    // Once: the request is applied at the end of this frame, and asking again on the frames
    // until then would queue the same load again.
    sceneChangeRequested_ = true;
    if (次のシーン名.empty()) {
        Log::error("boot: the scene data names no next scene (次のシーン名); the boot screen stays");
        return;
    }
    GameEnv::シーン移動(次のシーン名);
}

plat::Routine boot::bootSequence() {
    co_await plat::wait_frames(1);
    アニメ再生完了 = true;
    if (confloaded) co_return;
    plat::Weak<boot> self(this);
    GameEnv::setup(onSettingsLoaded, [self] {
        if (boot* b = self.get()) b->エラー表示();
    });
    // Goes out at once, beside the settings download; the scene change does not wait for it.
    co_await インストール通知();
    co_await plat::wait_frames(1);
}

std::string boot::installReportUrl() {
    com::quorbel::UrlParams params = Util::requestParams();
    params.emplace_back("固有ID", GameEnv::get固有ID());
    return Util::replaceUrl(com::quorbel::adv::Constans::ゲームURL() + std::string(インストールPHP), params);
}

plat::Routine boot::インストール通知() {
    plat::Engine* e = plat::Engine::current();
    plat::Http* http = e ? e->service<plat::Http>() : nullptr;
    if (!http) {
        Log::error(kReportFailed);
        co_return;
    }
    std::shared_ptr<plat::HttpRequest> request = http->get(installReportUrl());
    // By reference: GCC 12 destroys a by-value capture in a co_await operand twice.
    co_await plat::until([&request] { return request->done(); });
    if (!request->ok()) Log::error(kReportFailed);
}

void boot::エラー表示() {
    if (confloaded) {
        // The settings are stored and the slots set up one by one, so the app goes on.
        Log::error("boot: the settings step reported an error after the settings were loaded; going on to " +
                   次のシーン名);
        return;
    }
    Log::error(kLoadingFailed);
    Log::error("boot: the settings could not be loaded (" + GameEnv::lastSetupError() +
               "); the boot screen stays and the download is not retried");
}

void boot::バナー広告作成() {
    for (const char* slot : {"フッター", "フッターアップ", "レクタングル"})
        createSlot(slot, [slot](Ad& a) { a.バナー作成(slot); });
}

void boot::インターステシャル広告作成() {
    createSlot(kResumeInterstitial, [](Ad& a) { a.インターステシャル作成(kResumeInterstitial); });
}

void boot::動画広告作成() {
    createSlot("ヒント動画", [](Ad& a) { a.動画広告作成("ヒント動画"); });
}

void boot::onSettingsLoaded() {
    confloaded = true;
    GameEnv::setフレームレート(24);
    バナー広告作成();
    インターステシャル広告作成();
    動画広告作成();
    createSlot(Ad::kIncentiveSlot, [](Ad& a) { a.インセンティブ広告作成(); });
    if (GameEnv* env = GameEnv::instance()) env->onアプリ再開 = showResumeInterstitial;
    else Log::error("boot: there is no environment object; the resume handler is not installed");
}

void boot::showResumeInterstitial() {
    plat::Preferences* prefs = preferences();
    if (!prefs) {
        Log::error("boot: no preferences store on resume; no interstitial");
        return;
    }
    if (prefs->getString("adenable", "off") == "off") return;
    if (prefs->getString("広告報酬発生", "no") == "yes") {
        prefs->setString("広告報酬発生", "no");
        if (!prefs->flush()) Log::error("boot: the store refused the write of 広告報酬発生: " + prefs->lastError());
        Log::info(kRewardJustShown);
        return;
    }
    if (auto* interstitial = Ad::getインターステシャル(kResumeInterstitial)) interstitial->show();
}

}  // namespace entry
