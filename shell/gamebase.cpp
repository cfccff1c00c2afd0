/*
 * Brings a stage's shell up, then handles its buttons, item close-ups and footer banners. awake
 * starts setupGameEnv, which gets the environment loaded and set up and requests the shell scenes.
 * setup follows a frame later, connects views, item box and buttons, and finally calls the stage's
 * onCompleteSetup. Handlers given to other objects hold a weak reference to this component and do
 * nothing once it is gone. The footer kind in 現在のフッター is shared state: the close-up handlers
 * change it and フッター表示 turns it into visible banners.
 */
#include "shell/gamebase.h"

#include <cmath>
#include <exception>

#include "ad/ad.h"
#include "platform/codec/config.h"
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/item_box.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/gamefront.h"
#include "shell/shell_prefs.h"

using com::quorbel::GameEnv;
using com::quorbel::ad::Ad;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::GameViews;
using com::quorbel::adv::GameViewsForFront;
using com::quorbel::adv::SceneObject;
using com::quorbel::adv::ui::ItemBox;

namespace {

plat::Engine* engine() { return plat::Engine::current(); }

}  // namespace

void gamebase::awake() {
    // A footer wanted by the stage left last must not carry over into this one.
    現在のフッター = std::string(kNormal);
    if (plat::Engine* e = engine()) e->startRoutine(this, setupGameEnv());
}

void gamebase::start() {
    // With the environment ready already, setupGameEnv only requests the scenes, so setup is
    // started here; otherwise the callback given to GameEnv::setup starts it.
    if (GameEnv::is設定完了()) startSetupNextFrame();
}

void gamebase::requestShellScenes() {
    GameEnv::シーン追加(kFrontScene);
    GameEnv::シーン追加(kCommonItemsScene);
    GameEnv::シーン追加(kUiScene);
}

void gamebase::startSetupNextFrame() {
    plat::Weak<gamebase> self(this);
    if (plat::Engine* e = engine()) e->startRoutine(this, wait1frame([self] {
        if (gamebase* b = self.get()) b->setup();
    }));
}

plat::Routine gamebase::setupGameEnv() {
    if (GameEnv::is設定完了()) {
        requestShellScenes();
        co_return;
    }
    // An environment that is there and still waiting for its settings needs no second copy.
    if (!GameEnv::instance()) GameEnv::シーン追加(kEnvScene);
    co_await plat::wait_frames(1);
    // A load asked for while this scene was being built lands a frame later still.
    for (int i = 0; i < kEnvironmentWaitFrames && !GameEnv::instance(); ++i) co_await plat::wait_frames(1);
    // The settings may arrive after this component is gone; the callback then neither requests
    // scenes nor starts setup.
    plat::Weak<gamebase> self(this);
    GameEnv::setup(
        [self] {
            gamebase* b = self.get();
            if (!b) return;
            b->requestShellScenes();
            b->startSetupNextFrame();
        },
        [] { plat::Log::error("初期化に失敗しました"); });
}

plat::Routine gamebase::wait1frame(Action a) {
    // a is a by-value parameter, so the coroutine keeps its own copy across the wait.
    co_await plat::wait_frames(1);
    if (a) a();
}

void gamebase::bind(std::string_view object, void (gamebase::*handler)(SceneObject*)) {
    plat::Weak<gamebase> self(this);
    SceneObject::Find(object)->onClick([self, handler](SceneObject* me) {
        if (gamebase* b = self.get()) (b->*handler)(me);
    });
}

void gamebase::setup() {
    // Two paths lead here, start and the callback of GameEnv::setup, so a second call is refused
    // before it binds buttons or calls the stage again.
    if (setupDone_) {
        plat::Log::error("gamebase.setup: すでにセットアップ済みです");
        return;
    }
    // Set before the work, so a setup that stops at a missing object below is not repeated either.
    setupDone_ = true;
    plat::Weak<gamebase> self(this);
    setup_serifu();

    front = gamefront::current();
    if (gamefront* f = front.get()) {
        // Opening the menu hides both banners; this brings back the current kind on return.
        f->onゲーム画面復帰 = [self] {
            if (gamebase* b = self.get()) b->フッター表示();
        };
    }

    Views = GameViews::Find("Views");
    UpViews = GameViewsForFront::Find("UpViews");
    if (GameViewsForFront* up = UpViews.get()) {
        up->onShow = [self](const std::string& name) {
            if (gamebase* b = self.get()) b->onShowアップ画面(name);
        };
    }

    ItemBox* box = ItemBox::Find("アイテムボックス");
    // A null box gives a null itembox without the message below, which is for a box of the wrong
    // type; the missing list further down reports both cases.
    itembox = dynamic_cast<manyItemBox*>(box);
    if (box && !itembox) plat::Log::error("アイテムボックスがmanyItemBoxではありません");
    if (manyItemBox* b = itembox.get()) {
        b->onShowCallKicker = [self](const std::string& item) {
            if (gamebase* g = self.get()) g->onShowCallアイテムボックス(item);
        };
    }

    bind("閉じるボタン", &gamebase::onTap閉じるボタン);
    bind("HELPボタン", &gamebase::onTapHELPボタン);
    bind("アイテム右ボタン", &gamebase::onTapアイテム右ボタン);
    bind("アイテム左ボタン", &gamebase::onTapアイテム左ボタン);
    applyCloseButtonMargin();
    // The flag dump is for the people making the game: its button is there with `debug = true`.
    plat::Config* config = engine() ? engine()->service<plat::Config>() : nullptr;
    const bool debug = config && config->get("debug") == "true";
    if (debug) bind("DEBUGボタン", &gamebase::onTapDEBUGボタン);
    SceneObject::Find("DEBUGボタン")->setアクティブ(debug);
    フッター表示();

    // The stages use these four without testing them.
    std::string missing;
    if (!front) missing += " gamefront";
    if (!Views) missing += " Views";
    if (!UpViews) missing += " UpViews";
    if (!itembox) missing += " アイテムボックス";
    if (!missing.empty()) {
        plat::Log::error("シェルのオブジェクトが見つかりません。ステージのセットアップを行いません:" + missing);
        return;
    }
    if (!onCompleteSetup) {
        plat::Log::error("gamebase.onCompleteSetupが設定されていません");
        return;
    }
    // An exception from the stage's code is logged here and does not leave setup.
    try {
        onCompleteSetup();
    } catch (const std::exception& e) {
        plat::Log::error(std::string("ステージのセットアップでエラーが発生しました: ") + e.what());
    } catch (...) {
        plat::Log::error("ステージのセットアップでエラーが発生しました");
    }
}

void gamebase::applyCloseButtonMargin() {
    SceneObject* close = SceneObject::Find("閉じるボタン");
    if (!close) return;
    const int margin = shellprefs::getNumber("広告とボタンの余白", "0", 0);
    // trunc drops the fraction toward zero before the margin is added: -120.7 with a margin of 10
    // gives -110.
    const float y = std::trunc(close->recttransform().y);
    close->setY(y + static_cast<float>(margin));
}

void gamebase::onTap閉じるボタン(SceneObject*) {
    SceneObject::Find("閉じるボタン")->setアクティブ(false);
    // Only a close-up that is showing is hidden and ends the item state; the footer goes back to
    // normal in either case.
    if (GameViewsForFront* up = UpViews.get(); up && up->表示中か) {
        up->hide();
        if (アイテムアップ中) アイテムアップ中 = false;
    }
    フッター入換(kNormal);
}

void gamebase::onShowアップ画面(const std::string&) {
    SceneObject::Find("閉じるボタン")->setアクティブ(true);
    フッター入換(kNormal);
}

void gamebase::onShowCallアイテムボックス(const std::string& itemname) {
    GameViewsForFront* up = UpViews.get();
    if (!up) {
        plat::Log::error("UpViewsがありません item=" + itemname);
        return;
    }
    // A stage sequence playing in a close-up switches the close button off and closes "the
    // close-up on top" when it ends; an item close-up pushed meanwhile would be closed instead.
    if (up->表示中か) {
        SceneObject* close = SceneObject::Find("閉じるボタン");
        if (close && !close->getアクティブ()) return;
    }
    セリフ閉じる();
    // The flag tells an item close-up from a stage's own: the first is hidden before the new one
    // is shown, the second is not.
    if (アイテムアップ中) up->hide();
    up->showTop(itemname);
    アイテムアップ中 = true;
    // Comes after showTop, as onShowアップ画面 asks for the normal footer.
    フッター入換(kUp);
}

void gamebase::フッター入換(std::string_view kind) {
    // An unchanged kind makes no banner calls; フッター表示 is called directly where the banners must be
    // shown again.
    if (kind == 現在のフッター) return;
    現在のフッター = std::string(kind);
    フッター表示();
}

void gamebase::フッター表示() {
    auto* normal = Ad::getバナー("フッター");
    auto* up = Ad::getバナー("フッターアップ");
    if (現在のフッター == kUp) {
        if (normal) normal->hide();
        if (up) up->show();
    } else {
        if (normal) normal->show();
        if (up) up->hide();
    }
}

// 現在のフッター is left alone, so a later フッター表示 restores the kind that was showing.
void gamebase::フッターヘッダー非表示() {
    if (auto* normal = Ad::getバナー("フッター")) normal->hide();
    if (auto* up = Ad::getバナー("フッターアップ")) up->hide();
}

void gamebase::onTapHELPボタン(SceneObject*) {
    GameEnv::se再生("ok");
    フッターヘッダー非表示();
    gamefront* f = front.get();
    if (!f) {
        plat::Log::error("メニューを開けません: gamefrontがありません");
        return;
    }
    // The routine is started on the gamefront whose method it is, not on this component.
    if (plat::Engine* e = engine()) e->startRoutine(f, f->playメニュー画面表示());
}

void gamebase::onTapアイテム右ボタン(SceneObject*) {
    GameEnv::se再生("ok");
    if (manyItemBox* b = itembox.get()) b->アイテム右スライド();
}

void gamebase::onTapアイテム左ボタン(SceneObject*) {
    GameEnv::se再生("ok");
    if (manyItemBox* b = itembox.get()) b->アイテム左スライド();
}

void gamebase::onTapDEBUGボタン(SceneObject*) {
    plat::Engine* e = engine();
    plat::Node* panel = e ? e->scenes().findActive("DEBUGスクロール") : nullptr;
    if (!panel) {
        plat::Log::error("DEBUGスクロールが見つかりません");
        return;
    }
    if (スクロール表示中) {
        スクロール表示中 = false;
        // The panel is moved out of the way and not deactivated, as findActive above must find it
        // again at the next tap.
        panel->rect.x = kDebugPanelAway;
        panel->rect.y = 0;
        return;
    }
    スクロール表示中 = true;
    panel->rect.x = 0;
    panel->rect.y = 0;
    TextArea* list = TextArea::Find("DEBUGフラグリスト");
    // The text is taken at opening; later flag changes show up when the panel is opened again.
    GameStat* stat = GameStat::instance();
    if (list) list->settext(stat ? stat->ToString() : std::string());
    else plat::Log::error("DEBUGフラグリストが見つかりません");
}

void gamebase::onTap左ボタン(SceneObject*) {
    if (GameViews* v = Views.get()) v->showBefore();
}

void gamebase::onTap右ボタン(SceneObject*) {
    if (GameViews* v = Views.get()) v->showNext();
}
