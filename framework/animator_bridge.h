#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/node.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace com::quorbel::adv {

using AnimationAction = std::function<void()>;

// One registration: the trigger that starts an animation and the handlers that run, one per
// frame, when its clip reports the event.
class Animation情報 {
public:
    std::deque<AnimationAction> actions;
    std::string トリガー名;
    std::string clip名;
    std::string イベント名;

    Animation情報(std::string _トリガー名, std::string _イベント名);
    explicit Animation情報(std::string _トリガー名) : Animation情報(std::move(_トリガー名), "finish") {}

    std::string name() const { return トリガー名 + "_" + イベント名; }
    int キュー数() const { return static_cast<int>(actions.size()); }
    Animation情報& setアニメアクション(AnimationAction a);
    Animation情報& setアニメアクション(const std::vector<AnimationAction>& a);
    // Takes the first queued handler off the queue; none when it is empty.
    AnimationAction getアニメアクション();
    std::string ToString() const;
};

class Animationアクション情報 {
public:
    std::deque<AnimationAction> actions;
    std::string トリガー名;
    std::string clip名;
    std::string イベント名;

    Animationアクション情報() = default;
    std::string name() const { return トリガー名 + "_" + イベント名; }
    int キュー数() const { return static_cast<int>(actions.size()); }
    std::string ToString() const;
};

// Starts animations by trigger on its object's animator and runs the handlers registered for
// a clip's event when the clip reports it. Clip events reach it as "onCallbackアニメーション".
class GameAnimatorBridge : public plat::Component, public plat::AnimationEventReceiver {
public:
    std::map<std::string, std::shared_ptr<Animation情報>> infolist;

    GameAnimatorBridge();
    // The bridge on the active object of that name.
    static GameAnimatorBridge* Find(std::string_view objname);

    // Looked up on the object at first use and kept; none, with a log line, without one.
    plat::Animator* animator();
    GameAnimatorBridge& playアニメーション(std::shared_ptr<Animation情報> info);
    GameAnimatorBridge& playアニメーション(const Animation情報& info);
    void onCallbackアニメーションRaw(std::string_view イベント名, std::string_view アニメーション名);
    // Reports the event for the first clip playing on layer 0.
    void onCallbackアニメーション(std::string_view イベント名);
    plat::Routine executer(std::shared_ptr<Animation情報> info);

    std::string ToString() const;
    std::string toString() const override { return ToString(); }

private:
    plat::Weak<plat::Animator> _animator;
};

}  // namespace com::quorbel::adv

// On an animator state: reports the end of the state's clip to the bridge once per entry.
class AnimationStateCheck : public plat::StateBehaviour {
public:
    bool checking = false;
    void onStateEnter(plat::Animator& animator, const plat::StateInfo& info, int layerIndex) override;
    void onStateUpdate(plat::Animator& animator, const plat::StateInfo& info, int layerIndex) override;
};
