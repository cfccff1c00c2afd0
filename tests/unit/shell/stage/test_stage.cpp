/*
 * Drives a minimal stage through the shell. awake adds the gamebase and gives it two callbacks;
 * the set-up runs from the completion callback, binds the tap zones and then redraws the room from
 * saved state. Progress lives in GameStat flags, so a stage that is loaded again rebuilds its
 * picture, item box and hint id from them. Handlers hold weak handles, because a tap or a wait can
 * end after the stage is gone.
 */
#include "test_stage.h"

#include "env/game_env.h"
#include "framework/game_stat.h"
#include "framework/views.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "shell/gamefront.h"
#include "shell/gamefront_hint.h"

using com::quorbel::GameEnv;
using com::quorbel::adv::GameStat;
using com::quorbel::adv::SceneObject;

namespace {

// Used both as the item id in the box and as the view name given to showTop, so the close-up in
// the scene must carry the same name.
constexpr const char* kKey = "z_itm_key";
constexpr const char* kKeyPicture = "Images/Stage/test/itm_key";

}  // namespace

// Stage 90 yields "proc90_door入力成功" and stage 91 "proc91_door入力成功".
std::string teststage::doorKey() const { return "proc" + stage_ + "_door入力成功"; }

void teststage::configure(plat::Fields& f) {
    stage_ = f.str("stage", stage_);
    const std::string clear = f.str("clear", "joint");
    if (clear == "allclear") allClear_ = true;
    else if (clear != "joint") f.fail("clear: expected joint or allclear, got \"" + clear + "\"");
}

void teststage::awake() {
    // The range is set before the base is added, so the reads and writes in setup already fall
    // under this stage, for example "st90".
    GameStat::setステージ範囲("st" + stage_);
    gamebase* b = node().addComponent<gamebase>();
    基礎 = b;
    plat::Weak<teststage> self(this);
    b->onCompleteSetup = [self] {
        if (teststage* s = self.get()) s->setup();
    };
    // Reads help_str at the time of the call, so a later hintUpdate is seen without binding again.
    b->hintIdSource = [self] { return self ? self->help_str : std::string(); };
}

template <class Handler>
static void bind(teststage* self, const char* zone, Handler h) {
    plat::Weak<teststage> weak(self);
    SceneObject::Find(zone)->onClick([weak, h](SceneObject* me) {
        if (teststage* s = weak.get()) (s->*h)(me);
    });
}

void teststage::setup() {
    gamebase& b = *基礎.get();
    b.Views->set順序({"bg01"});
    b.Views->show("bg01", false);
    GameStat::set値("ステージ", stage_);
    bind(this, "HELPTESTボタン", &teststage::onTapHELPTESTボタン);
    bind(this, "透明_box", &teststage::onTap透明_box);
    bind(this, "透明_box_inner", &teststage::onTap透明_box_inner);
    bind(this, "透明_key", &teststage::onTap透明_key);
    bind(this, "透明_trap", &teststage::onTap透明_trap);
    plat::Weak<teststage> weak(this);
    // This lambda is no coroutine itself: it returns the handler's routine, or an empty one once
    // the stage is gone.
    SceneObject::Find("透明_door")->onClickCoroutine([weak](SceneObject* me) -> plat::Routine {
        if (teststage* s = weak.get()) return s->onTap透明_door(me);
        return plat::Routine();
    });
    画面描画();
}

void teststage::hintUpdate(const std::string& id) {
    help_str = id;
    SceneObject::Find("ヒントボタン")->setアクティブ(true);
    SceneObject::Find("ヒントボタン2")->setアクティブ(true);
    SceneObject::Find("ヒントボタン3")->setアクティブ(true);
}

// The door is tested before the key because the key flag stays true after the door is opened.
// Without the early return the used key would go back into the item box.
void teststage::画面描画() {
    hintUpdate("9001");
    if (GameStat::get状態(doorKey(), false)) {
        SceneObject::Find("透明_key")->setアクティブ(false);
        SceneObject::Find("key_itm")->set表示可(false, false);
        SceneObject::Find("door_open")->set表示可(true, false);
        hintUpdate("9003");
        return;
    }
    if (GameStat::get状態("itm_key", false)) {
        基礎->itembox->setitem(kKey, kKeyPicture);
        SceneObject::Find("透明_key")->setアクティブ(false);
        SceneObject::Find("key_itm")->set表示可(false, false);
        hintUpdate("9002");
    }
}

void teststage::onTapHELPTESTボタン(SceneObject*) { 基礎->front->ヒント画面->ヒント画面表示(help_str); }

void teststage::onTap透明_box(SceneObject*) { 基礎->UpViews->showTop("up_box"); }

void teststage::onTap透明_box_inner(SceneObject*) { 基礎->UpViews->showTop("up_box_inner"); }

void teststage::onTap透明_key(SceneObject*) {
    基礎->セリフ閉じる();
    GameEnv::se再生("get");
    基礎->itembox->setitem(kKey, kKeyPicture);
    GameStat::set状態("itm_key", true);
    SceneObject::Find("透明_key")->setアクティブ(false);
    SceneObject::Find("key_itm")->set表示可(false, false);
    基礎->UpViews->showTop(kKey);
    hintUpdate("9002");
}

plat::Routine teststage::onTap透明_door(SceneObject*) {
    // The routine outlives the wait while the stage may not, so it works on local copies from here
    // on and checks base again after the wait.
    plat::Weak<gamebase> base = 基礎;
    if (base->itembox->選択中アイテム名 != kKey) {
        GameEnv::se再生("false");
        co_return;
    }
    // Saved before the wait, so leaving the stage within the half second still finds the door open
    // next time.
    GameStat::set状態(doorKey(), true);
    base->itembox->deleteitem(kKey);
    GameEnv::se再生("true");
    SceneObject::Find("door_open")->set表示可(true, false);
    hintUpdate("9003");
    const bool allClear = allClear_;
    co_await plat::wait_seconds(0.5);
    if (!base) co_return;
    GameEnv::se再生("clear");
    if (allClear) base->オールクリア表示();
    else base->ジョイント表示();
}

void teststage::onTap透明_trap(SceneObject*) {
    GameStat::set状態("ex1_err", true);
    基礎->ジョイント表示_2();
}

void registerShellTestStage() { plat::ComponentRegistry::instance().add<teststage>("teststage"); }
