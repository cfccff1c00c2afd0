/*
 * Ties an animation trigger to a queue of handlers and runs them when the playing clip reports an
 * event. playアニメーション stores the registration in infolist and fires the trigger. A report, from a
 * clip event or from AnimationStateCheck, becomes a key of clip name, "_" and event name; when
 * infolist holds that key, executer drains the queue as a routine and then drops the entry.
 * Registrations are keyed by trigger name, so a report finds its entry only when the clip bears
 * the trigger's name.
 */
#include "framework/animator_bridge.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace com::quorbel::adv {
namespace {

std::string infoText(const std::string& name, int count) {
    return "[Animation情報: name=" + name + ", キュー数=" + std::to_string(count) + "]";
}

}  // namespace

// clip名 copies the member トリガー名, not the moved-from parameter, so トリガー名 must stay declared before
// it.
Animation情報::Animation情報(std::string _トリガー名, std::string _イベント名)
    : トリガー名(std::move(_トリガー名)), clip名(トリガー名), イベント名(std::move(_イベント名)) {}

Animation情報& Animation情報::setアニメアクション(AnimationAction a) {
    actions.clear();
    actions.push_back(std::move(a));
    return *this;
}

Animation情報& Animation情報::setアニメアクション(const std::vector<AnimationAction>& a) {
    actions.assign(a.begin(), a.end());
    return *this;
}

AnimationAction Animation情報::getアニメアクション() {
    if (actions.empty()) return nullptr;
    AnimationAction a = std::move(actions.front());
    actions.pop_front();
    return a;
}

std::string Animation情報::ToString() const { return infoText(name(), キュー数()); }

std::string Animationアクション情報::ToString() const { return infoText(name(), キュー数()); }

GameAnimatorBridge::GameAnimatorBridge() {
    addAnimationHandler("onCallbackアニメーション", [this](const std::string& arg) { onCallbackアニメーション(arg); });
}

GameAnimatorBridge* GameAnimatorBridge::Find(std::string_view objname) {
    plat::Engine* e = plat::Engine::current();
    plat::Node* n = e ? e->scenes().findActive(objname) : nullptr;
    return n ? n->getComponent<GameAnimatorBridge>() : nullptr;
}

plat::Animator* GameAnimatorBridge::animator() {
    if (plat::Animator* a = _animator.get()) return a;
    _animator = getComponent<plat::Animator>();
    if (!_animator) plat::Log::info("GameAnimatorBridge on an object without an animator: " + node().path());
    return _animator.get();
}

GameAnimatorBridge& GameAnimatorBridge::playアニメーション(std::shared_ptr<Animation情報> info) {
    if (!info) {
        plat::Log::error("playアニメーション without an Animation情報: " + node().path());
        return *this;
    }
    const std::string key = info->name();
    // A duplicate is logged but still replaces the old entry; a routine already running the old
    // one holds its own pointer and goes on.
    if (infolist.contains(key)) plat::Log::error("同一のAnimation情報がすでに登録されています name=" + key);
    infolist.insert_or_assign(key, info);
    // The entry is in place before the trigger is set, so a report that follows can find it.
    if (plat::Animator* a = animator()) a->setTrigger(info->トリガー名);
    return *this;
}

GameAnimatorBridge& GameAnimatorBridge::playアニメーション(const Animation情報& info) {
    // executer empties the queue it is given; working on a copy leaves the caller's info intact
    // for another play.
    return playアニメーション(std::make_shared<Animation情報>(info));
}

void GameAnimatorBridge::onCallbackアニメーションRaw(std::string_view イベント名, std::string_view アニメーション名) {
    // Trigger "open" with event "finish" is registered as "open_finish"; the clip "open" reporting
    // "finish" builds the same key.
    const std::string key = std::string(アニメーション名) + "_" + std::string(イベント名);
    auto it = infolist.find(key);
    if (it == infolist.end()) {
        plat::Log::info("指定されたAnimation情報がありません name=" + key);
        return;
    }
    plat::Engine* e = plat::Engine::current();
    if (!e) return;
    e->startRoutine(this, executer(it->second));
}

void GameAnimatorBridge::onCallbackアニメーション(std::string_view イベント名) {
    plat::Animator* a = animator();
    std::vector<plat::ClipInfo> clips = a ? a->currentClips(0) : std::vector<plat::ClipInfo>{};
    if (clips.empty()) {
        plat::Log::info("onCallbackアニメーション with no clip playing on layer 0: " + node().path());
        return;
    }
    onCallbackアニメーションRaw(イベント名, clips.front().name);
}

plat::Routine GameAnimatorBridge::executer(std::shared_ptr<Animation情報> info) {
    for (;;) {
        // Tested again after each wait, so the entry goes a frame after the last handler, and a
        // handler queued meanwhile still runs.
        if (info->actions.empty()) {
            // Only this registration: one made again under the same name meanwhile stays.
            auto it = infolist.find(info->name());
            if (it != infolist.end() && it->second == info) infolist.erase(it);
            co_return;
        }
        if (AnimationAction a = info->getアニメアクション()) a();
        co_await plat::wait_frames(1);
    }
}

std::string GameAnimatorBridge::ToString() const {
    std::string out;
    for (const auto& [name, info] : infolist) out += info->ToString() + "\n";
    return out;
}

}  // namespace com::quorbel::adv

void AnimationStateCheck::onStateEnter(plat::Animator&, const plat::StateInfo&, int) { checking = true; }

void AnimationStateCheck::onStateUpdate(plat::Animator& animator, const plat::StateInfo& info, int layerIndex) {
    if (!checking || info.normalizedTime < 1) return;
    std::vector<plat::ClipInfo> clips = animator.currentClips(layerIndex);
    // With no clip to name, checking stays set and the next update tries again.
    if (clips.empty()) return;
    // Cleared before the report, so later updates past 1 stay silent until the state is entered
    // again.
    checking = false;
    auto* bridge = animator.getComponent<com::quorbel::adv::GameAnimatorBridge>();
    if (!bridge) {
        plat::Log::error("AnimationStateCheck on an animator without a GameAnimatorBridge: " + animator.node().path());
        return;
    }
    // "finish" is also the event name the one-argument Animation情報 constructor fills in.
    bridge->onCallbackアニメーションRaw("finish", clips.front().name);
}
