/*
 * Records a cleared stage, sends a clear notice over HTTP and opens the end screens through the
 * front layer. The clear paths go through クリア記録, which raises the stored last clear and starts a
 * routine that requests the notice address and waits for the request to finish. The stage number
 * is read from GameStat at that moment, so "ステージ" must still hold the finished stage when an end
 * screen is asked for.
 */
#include <memory>

#include "env/constans.h"
#include "env/game_env.h"
#include "env/util.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/http.h"
#include "shell/gamebase.h"
#include "shell/gamefront.h"
#include "shell/number_text.h"

using com::quorbel::GameEnv;
using com::quorbel::Util;
using com::quorbel::adv::Constans;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

void gamebase::クリア記録() {
    const int s = parseIntOr("ステージ", GameStat::get値("ステージ", "-1"), -1);
    const int last = parseIntOr("最終クリア", GameStat::get値("最終クリア", "-1"), -1);
    plat::Log::info("hhoyuji=" + std::to_string(s) + "/saigo=" + std::to_string(last));
    // The last clear only rises: clearing stage 3 again after stage 5 leaves 5, while clearing 6
    // stores 6. The notice below is started in both cases.
    if (last < s) GameStat::set値("最終クリア", std::to_string(s));
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, クリア通知(std::to_string(s)));
}

void gamebase::ジョイント表示() {
    クリア記録();
    フッターヘッダー非表示();
    if (gamefront* f = front.get()) f->ジョイント待ち画面表示();
    else plat::Log::error("ジョイント表示: gamefrontがありません");
}

// The game-over screen: a stage lost is neither recorded as cleared nor reported as a clear.
void gamebase::ジョイント表示_2() {
    フッターヘッダー非表示();
    if (gamefront* f = front.get()) f->ジョイント待ち画面表示_2();
    else plat::Log::error("ジョイント表示_2: gamefrontがありません");
}

void gamebase::オールクリア表示() {
    フッターヘッダー非表示();
    if (gamefront* f = front.get()) f->オールクリア画面表示();
    else plat::Log::error("オールクリア表示: gamefrontがありません");
    // Runs even when there is no front layer, since the branch above only logs.
    クリア記録();
}

void gamebase::クリア表示() {
    GameEnv::se再生("clear");
    クリア記録();
    SceneObject::Find("クリアボタン")->setアクティブ(true);
}

std::string gamebase::clearNoticeUrl(const std::string& stage) {
    com::quorbel::UrlParams params = Util::requestParams();
    params.emplace_back("固有ID", GameEnv::get固有ID());
    params.emplace_back("ステージ", stage);
    return Util::replaceUrl(Constans::ゲームURL() + std::string(Constans::クリア調査PHP), params);
}

plat::Routine gamebase::クリア通知(std::string stage) { return sendClearNotice(std::move(stage), true); }

// Differs from クリア通知 only in how the address is logged; the request is the same.
plat::Routine gamebase::クリア状態通知(std::string stage) { return sendClearNotice(std::move(stage), false); }

// The stage is taken by value because クリア記録 passes a temporary: the suspended routine needs its
// own copy.
plat::Routine gamebase::sendClearNotice(std::string stage, bool prefixed) {
    const std::string url = clearNoticeUrl(stage);
    plat::Log::info(prefixed ? "urlllll=" + url : url);
    plat::Engine* e = plat::Engine::current();
    plat::Http* http = e ? e->service<plat::Http>() : nullptr;
    std::shared_ptr<plat::HttpRequest> req = http ? http->get(url) : nullptr;
    if (!req) {
        plat::Log::error("クリア通知を送れません: HTTPクライアントがありません");
        co_return;
    }
    // Only a plain pointer in the awaited expression: the frame keeps the request alive.
    const plat::HttpRequest* pending = req.get();
    co_await plat::until([pending] { return pending->done(); });
    // The answer is not read; a request that did not go through is only logged.
    if (!req->ok()) {
        plat::Log::info("cannt load confstring");
        plat::Log::info(url + ": " + req->error());
    }
}
