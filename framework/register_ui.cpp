#include "framework/register_ui.h"

#include "framework/animator_bridge.h"
#include "framework/item_box.h"
#include "framework/notification_center.h"
#include "platform/anim/animator.h"
#include "platform/core/component_registry.h"

namespace com::quorbel::adv {

void registerFrameworkUiComponents() {
    // The bridge's objects carry animators, which are scene data of the framework.
    plat::registerAnimComponents();
    plat::StateBehaviourRegistry::instance().add<AnimationStateCheck>("AnimationStateCheck");
    auto& r = plat::ComponentRegistry::instance();
    r.add<ui::ItemBox>("ItemBox");
    r.add<ui::ItemBoxCell>("ItemBoxCell");
    r.add<GameAnimatorBridge>("GameAnimatorBridge");
    r.add<NotificationCenter>("NotificationCenter");
}

}  // namespace com::quorbel::adv
