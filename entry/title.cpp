/*
 * Runs both title screens from a start routine that makes sure an environment exists, shows the
 * view "Title", binds the buttons, fades the loading cover and may open the own-app page. The
 * derived classes supply the button bindings and the flag that limits the automatic page to one
 * showing, while the page and link code is shared. Taps then lead on through the views or through
 * GameEnv's scene calls. Views is filled in by the routine, so handlers that switch views depend
 * on it having run.
 */
#include "entry/title.h"

#include "env/constans.h"
#include "env/env_config.h"
#include "env/game_env.h"
#include "env/util.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"
#include "shell/links.h"

namespace entry {
namespace {

using com::quorbel::GameEnv;
using com::quorbel::WebviewWithEasyMargin;
using com::quorbel::adv::EnvConfig;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::GameViews;
using com::quorbel::adv::IntObserver;
using plat::Log;

// Null when no engine is current or it has no store, so callers test the result.
plat::Preferences* preferences() {
    plat::Engine* e = plat::Engine::current();
    return e ? e->service<plat::Preferences>() : nullptr;
}

std::string prefString(std::string_view key, std::string_view fallback) {
    plat::Preferences* p = preferences();
    return p ? p->getString(key, fallback) : std::string(fallback);
}

void showView(GameViews* views, const std::string& name) {
    if (views) views->show(name, false);
    else Log::error("title: there is no view set \"views\"; the view " + name + " is not shown");
}

constexpr std::string_view kCover = "ロードフェード";
constexpr std::string_view kPageClose = "自社広告閉じる";

}  // namespace

void TitleScreen::configure(plat::Fields& f) { webviewのサイズ指定用 = f.str("webviewのサイズ指定用"); }

void TitleScreen::start() {
    GameStat::setステージ範囲("");
    // The rest is a routine because it has to wait for frames. Without a current engine it is not
    // started, and the buttons stay unbound.
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, titleSequence());
}

plat::Routine TitleScreen::titleSequence() {
    if (!GameEnv::is設定完了()) {
        // A title can be the first scene; it does not wait for the settings. A copy of an
        // environment that is there already puts itself away.
        GameEnv::シーン追加("gameenv");
        // シーン追加 only requests the load. The wait gives the added GameEnv a chance to awake and
        // become the instance that setup looks for.
        co_await plat::wait_frames(1);
        // Without handlers the set-up can still complete, because an empty completion counts as
        // one that ran.
        GameEnv::setup(nullptr, nullptr);
    }
    Views = GameViews::Find("views");
    showView(Views, "Title");
    co_await plat::wait_frames(1);
    bindButtons();

    if (SceneObject* cover = SceneObject::Find(kCover)) {
        // The fade goes on after this block, so its callback holds the cover weakly and does
        // nothing if the cover is gone by then.
        plat::Weak<SceneObject> held(cover);
        IntObserver done{nullptr, [held] {
                             if (SceneObject* c = held.get()) c->setアクティブ(false);
                         }};
        if (plat::Engine* e = plat::Engine::current()) e->startRoutine(cover, cover->フェードアウト(done, 1.0f));
    }

    if (prefString("自社広告表示", "no") == "yes") {
        // A reference to the derived class's static flag, so it outlives this object: returning to
        // the same title later in the run only logs. title and title2 each have their own.
        bool& shown = shownAutomatically();
        if (shown) {
            Log::info("すでに表示済み");
        } else {
            // Set before the call, so an attempt that ends early for want of a node still counts.
            shown = true;
            show自社広告表示();
        }
    }
}

void TitleScreen::show自社広告表示() {
    SceneObject::Find(kPageClose)->setアクティブ(true);
    com::quorbel::UrlParams params = com::quorbel::Util::requestParams();
    // The address carries the mark #固有ID#, and this entry gives the id under that name.
    params.emplace_back("固有ID", GameEnv::get固有ID());
    const std::string address =
        com::quorbel::Util::replaceUrl(com::quorbel::adv::Constans::自社広告リスト共通処理URL(), params);

    plat::Engine* e = plat::Engine::current();
    // An empty node name skips the search and ends in the same logged refusal as a name with no
    // active node.
    plat::Node* frame = e && !webviewのサイズ指定用.empty() ? e->scenes().findActive(webviewのサイズ指定用) : nullptr;
    if (!frame) {
        Log::error("title: no node named \"" + webviewのサイズ指定用 + "\" (webviewのサイズ指定用); the own-app page is not shown");
        return;
    }
    auto* view = frame->addComponent<WebviewWithEasyMargin>();
    自社広告webview = view;
    view->init();
    GameEnv* env = GameEnv::instance();
    const com::quorbel::Size2 screen = env ? com::quorbel::Size2{float(env->実際の画面width), float(env->実際の画面height)}
                                           : com::quorbel::screenSize();
    view->setMarginByRectTransform(*frame, screen, screen);
    // The wrapper keeps no address of its own; this one is where a frontend finds the page.
    view->url = address;
    view->LoadUrl(address);
    view->show();
}

// Lets a handler call it without knowing whether the page was opened: a missing or inactive close
// button means there is nothing to do. The webview is hidden, not removed.
void TitleScreen::close自社広告() {
    SceneObject* close = SceneObject::FindOrNull(kPageClose);
    if (!close || !close->getアクティブ()) return;
    close->setアクティブ(false);
    if (WebviewWithEasyMargin* view = 自社広告webview.get()) view->hide();
}

void TitleScreen::onTap自社広告閉じる(SceneObject*) {
    GameEnv::se再生("cancel");
    SceneObject::Find(kPageClose)->setアクティブ(false);
    if (WebviewWithEasyMargin* view = 自社広告webview.get()) view->hide();
}

void TitleScreen::onTapもるぺアプリ(SceneObject*) { openSetting(kAppStoreSetting); }

bool TitleScreen::openSetting(std::string_view setting) {
    // An absent setting or configuration also arrives here as empty text, through the default
    // fallback of EnvConfig::get.
    const std::string url = EnvConfig::get(setting);
    if (url.empty()) {
        Log::error("title: the setting " + std::string(setting) + " is empty; the link is not opened");
        return false;
    }
    return shelllinks::openLink(url);
}

// Each name must match a scene object. "自社広告閉じる" must also stay equal to kPageClose, which the
// code that opens and closes the page looks up.
void title::bindButtons() {
    bind("newgame", &title::onTapnewgame);
    bind("continue", &title::onTapcontinue);
    bind("もるぺアプリ", &title::onTapもるぺアプリ);
    bind("自社広告閉じる", &title::onTap自社広告閉じる);
    bind("YES", &title::onTapYes);
    bind("NO", &title::onTapNo);
    bind("もるぺライン", &title::onTapもるぺライン);
    bind("もるぺTwitter", &title::onTapもるぺTwitter);
}

// Nothing is erased yet: "Caution" leads to onTapYes, which empties the saved game, or to onTapNo,
// which goes back.
void title::onTapnewgame(SceneObject*) {
    close自社広告();
    GameEnv::se再生("ok");
    showView(Views, "Caution");
}

void title::onTapcontinue(SceneObject*) {
    close自社広告();
    GameEnv::se再生("ok");
    GameEnv::シーン移動("st0");
}

void title::onTapYes(SceneObject*) {
    GameEnv::se再生("ok");
    Log::info("title: new game: the saved game is emptied and st0 starts");
    // Emptied before the move is requested, so st0 does not start on the old state.
    GameStat::allclear();
    GameEnv::シーン移動("st0");
}

void title::onTapNo(SceneObject*) {
    GameEnv::se再生("cancel");
    showView(Views, "Title");
}

void title::onTapもるぺライン(SceneObject*) { openSetting(kMessengerSetting); }

void title::onTapもるぺTwitter(SceneObject*) { openSetting(kSocialSetting); }

void title2::bindButtons() {
    bind("select", &title2::onTapselect);
    bind("newgame", &title2::onTapnewgame);
    bind("もるぺアプリ", &title2::onTapもるぺアプリ);
    bind("自社広告閉じる", &title2::onTap自社広告閉じる);
}

void title2::onTapselect(SceneObject*) {
    GameEnv::se再生("ok");
    // Added over the title, which stays loaded underneath.
    GameEnv::シーン追加("select");
}

void title2::onTapnewgame(SceneObject*) {
    GameEnv::se再生("ok");
    GameEnv::シーン移動("st0");
}

// The match is exact: "理科室" gives "st2", while other spellings give empty text, which
// onTapcontinue takes as a reason to stay.
std::string title2::stageOf(std::string_view place) {
    if (place == "PC室") return "st1";
    if (place == "理科室") return "st2";
    if (place == "美術室") return "st3";
    if (place == "調理室") return "st4";
    return "";
}

void title2::onTapcontinue(SceneObject*) {
    close自社広告();
    GameEnv::se再生("ok");
    // Without a preferences store the place is "PC室", which leads to st1.
    const std::string place = prefString("場所", "PC室");
    const std::string stage = stageOf(place);
    if (stage.empty()) {
        Log::error("title2: no stage for the place \"" + place + "\" (場所); staying on the title");
        return;
    }
    GameEnv::シーン移動(stage);
}

void title2::onTapYes(SceneObject*) {
    GameEnv::se再生("ok");
    // A missing store or a refused write does not stop the new game; the clearing and the move
    // follow either way.
    if (plat::Preferences* p = preferences()) {
        p->setString("場所", "PC室");
        if (!p->flush()) Log::error("title2: the store refused the write of 場所: " + p->lastError());
    }
    GameStat::allclear();
    GameEnv::シーン移動("st0");
}

void title2::onTapNo(SceneObject*) {
    GameEnv::se再生("cancel");
    showView(Views, "Title");
}

}  // namespace entry
