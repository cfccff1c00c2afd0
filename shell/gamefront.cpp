/*
 * Drives the screens laid over a stage: it binds their buttons, switches the views of UIViews and
 * moves between scenes. Loading runs awake, which publishes the layer through current() and then
 * binds everything, so the named scene objects must exist by then. After a clear the waiting view
 * comes first, and a tap on it leads after a delay to the joint screen with its retry, next,
 * select and home buttons. The rectangle banner is handled apart from the views, and the hint
 * screen is a second component added to the same node.
 */
#include "shell/gamefront.h"

#include "ad/ad.h"
#include "env/env_config.h"
#include "env/game_env.h"
#include "framework/game_stat.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "shell/gamefront_hint.h"
#include "shell/links.h"
#include "shell/number_text.h"
#include "shell/shell_prefs.h"
#include "shell/text_area.h"

using com::quorbel::GameEnv;
using com::quorbel::ad::Ad;
using com::quorbel::adv::EnvConfig;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::GameViews;
using com::quorbel::adv::SceneObject;

// Held weakly, so current() does not keep a layer alive after its scene is gone.
plat::Weak<gamefront> gamefront::current_;

namespace {

void setLabel(std::string_view name, const std::string& text) {
    if (TextArea* t = TextArea::Find(name)) t->settext(text);
    else plat::Log::error("TextAreaが見つかりません name=" + std::string(name));
}

int stageNumber() { return parseIntOr("ステージ", GameStat::get値("ステージ", "1"), 1); }

}  // namespace

void gamefront::awake() {
    current_ = this;
    setup();
}

// The click handler holds only a weak reference, so a tap that arrives after the layer is
// destroyed does nothing.
void gamefront::bind(std::string_view object, void (gamefront::*handler)(SceneObject*)) {
    plat::Weak<gamefront> self(this);
    SceneObject::Find(object)->onClick([self, handler](SceneObject* me) {
        if (gamefront* f = self.get()) (f->*handler)(me);
    });
}

void gamefront::setup() {
    UIViews = GameViews::Find("UIViews");
    if (!UIViews) plat::Log::error("UIViewsが見つかりません");

    plat::Weak<gamefront> self(this);
    // This lambda is not a coroutine itself: it hands back the handler's routine, which therefore
    // does not depend on the lambda's captures. With the layer gone it returns an empty routine.
    SceneObject::Find("ジョイント表示")->onClickCoroutine([self](SceneObject* me) -> plat::Routine {
        if (gamefront* f = self.get()) return f->onTapジョイント表示(me);
        return plat::Routine();
    });

    struct Row {
        const char* object;
        void (gamefront::*handler)(SceneObject*);
    };
    // The handlers ignore which object was tapped, so one can serve several screens: four home
    // buttons share onTapホームボタン.
    static const Row kRows[] = {
        {"ホームボタンinジョイント", &gamefront::onTapホームボタン},
        {"バグ報告ボタンinオールクリア", &gamefront::onTapバグ報告},
        {"レビューinオールクリア", &gamefront::onTapレビューボタン},
        {"閉じるボタンinメニュー", &gamefront::onTap閉じるボタンinメニュー},
        {"ホームボタンinメニュー2", &gamefront::onTapホームボタン},
        {"ホームボタンinメニュー", &gamefront::onTapホームボタン},
        {"selectinメニュー", &gamefront::onTapSelectボタン},
        {"バグ報告ボタンinメニュー", &gamefront::onTapバグ報告},
        {"ホームボタンinオールクリア", &gamefront::onTapホームボタン},
        {"selectinジョイント", &gamefront::onTapSelectボタン},
        {"Nextinジョイント", &gamefront::onTapNext},
        {"リトライ", &gamefront::onTapリトライ},
        {"リトライ_2", &gamefront::onTapリトライ_2},
        {"バグ報告ボタンinオールクリア", &gamefront::onTapバグ報告},
        {"レビューinオールクリア", &gamefront::onTapレビューボタン},
        {"レビューinオールクリア3", &gamefront::onTapレビューボタン},
        {"レビューinオールクリア4", &gamefront::onTapレビューボタン},
    };
    for (const Row& r : kRows) bind(r.object, r.handler);

    gamefront_hint* h = node().addComponent<gamefront_hint>();
    ヒント画面 = h;
    h->setup(*this);
}

void gamefront::show(std::string_view view) {
    if (GameViews* v = UIViews.get()) v->show(std::string(view), false);
    else plat::Log::error("UIViewsがありません view=" + std::string(view));
}

void gamefront::ジョイント待ち画面表示() { show(kJointWait); }

void gamefront::ジョイント待ち画面表示_2() {
    レクタングル表示();
    show(kGameOver);
}

void gamefront::オールクリア画面表示() { show(kAllClear); }

// The label is filled one frame before the view is shown. ジョイント画面表示 writes the stage number into
// the same label, so the place has to be set again each time.
plat::Routine gamefront::playメニュー画面表示() {
    setLabel("場所テキスト", shellprefs::getString("場所", ""));
    co_await plat::wait_frames(1);
    show(kMenu);
    co_await plat::wait_frames(1);
}

void gamefront::メニュー画面表示() {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, playメニュー画面表示());
}

plat::Routine gamefront::playオールクリア画面表示() {
    co_await plat::wait_frames(1);
    show(kAllClear);
    co_await plat::wait_frames(1);
}

plat::Routine gamefront::playhowto表示() {
    show(kHowto);
    co_await plat::wait_frames(1);
}

void gamefront::howto表示() {
    if (plat::Engine* e = plat::Engine::current()) e->startRoutine(this, playhowto表示());
}

void gamefront::レクタングル表示() {
    if (auto* b = Ad::getバナー("レクタングル")) b->show();
}

// The banner comes from Ad and not from UIViews, so switching views does not remove it. Handlers
// that leave for another scene or open the select screen must call this themselves.
void gamefront::レクタングル非表示() {
    if (auto* b = Ad::getバナー("レクタングル")) b->hide();
}

plat::Routine gamefront::onTapジョイント表示(SceneObject*) {
    if (押した) co_return;
    // Set before the wait, so a second tap during it ends at once instead of opening the joint
    // screen twice.
    押した = true;
    const int seconds = shellprefs::getNumber("ジョイント待ち", "1", 1);
    // The layer may be destroyed during the wait, so it is looked up again afterwards instead of
    // using this.
    plat::Weak<gamefront> self(this);
    co_await plat::wait_seconds(seconds);
    if (gamefront* f = self.get()) f->ジョイント画面表示();
}

void gamefront::ジョイント画面表示() {
    レクタングル表示();
    setLabel("場所テキスト", GameStat::get値("ステージ", "1"));
    show(kJoint);
}

std::string gamefront::retryScene() { return "st" + std::to_string(stageNumber()); }

// With "3" under "ステージ" this gives "st4" and retryScene gives "st3"; with nothing stored the stage
// counts as 1, giving "st2" and "st1".
std::string gamefront::nextScene() { return "st" + std::to_string(stageNumber() + 1); }

void gamefront::onTapホームボタン(SceneObject*) {
    レクタングル非表示();
    GameEnv::se再生("ok");
    GameEnv::シーン移動("title");
}

void gamefront::onTapSelectボタン(SceneObject*) {
    レクタングル非表示();
    GameEnv::se再生("ok");
    plat::Engine* e = plat::Engine::current();
    if (!e) return;
    // A second tap before the first request is applied, or while the screen is up, adds nothing.
    if (e->scenes().isLoaded("select") || selectRequestedFrame_ == e->frameCount()) {
        plat::Log::info("selectはすでに表示されています");
        return;
    }
    // Needed because a scene requested in this frame may not count as loaded yet: a request in
    // frame 120 blocks another in frame 120, and later taps rely on isLoaded.
    selectRequestedFrame_ = e->frameCount();
    GameEnv::シーン追加("select");
}

void gamefront::onTapNext(SceneObject*) {
    レクタングル非表示();
    GameEnv::se再生("ok");
    GameEnv::シーン移動(nextScene());
}

void gamefront::onTapリトライ(SceneObject*) {
    レクタングル非表示();
    GameEnv::se再生("ok");
    GameEnv::シーン移動(retryScene());
}

void gamefront::onTapリトライ_2(SceneObject*) {
    レクタングル非表示();
    GameEnv::se再生("ok");
    GameEnv::シーン移動(retryScene());
}

void gamefront::onTapバグ報告(SceneObject*) {
    GameEnv::se再生("ok");
    shelllinks::openLink(shelllinks::mailLink(shellprefs::getString("バグ報告アドレス", ""), kBugReportSubject));
}

void gamefront::onTapレビューボタン(SceneObject*) {
    GameEnv::se再生("ok");
    // The configured address is only the fallback; a "レビューURL" setting takes precedence over it.
    const std::string fallback = EnvConfig::get("review_url", kDefaultReviewUrl);
    shelllinks::openLink(shellprefs::getString("レビューURL", fallback));
}

// The hint screen's close button also ends here, so both screens close alike. The views are hidden
// before the callback tells the stage that play is back.
void gamefront::onTap閉じるボタンinメニュー(SceneObject*) {
    plat::Log::info("1");
    GameEnv::se再生("cancel");
    if (GameViews* v = UIViews.get()) v->hide();
    if (onゲーム画面復帰) onゲーム画面復帰();
}

void gamefront::onTaphowto閉じるボタン(SceneObject*) {
    GameEnv::se再生("cancel");
    show(kMenu);
}
