/*
 * Fills the shared component registry with the scene-object, view and canvas classes, each under a
 * string key, then attaches extra behaviour to two of those keys.
 */
#include "framework/register.h"

#include "framework/canvas.h"
#include "framework/scene_object.h"
#include "framework/views.h"
#include "platform/core/component_registry.h"

namespace com::quorbel::adv {

void registerFrameworkComponents() {
    auto& r = plat::ComponentRegistry::instance();
    r.add<SceneObject>("SceneObject");
    r.add<GameView>("GameView");
    r.add<GameViews>("GameViews");
    r.add<GameViewsForFront>("GameViewsForFront");
    r.add<GameCanvas>("GameCanvas");
    r.setLayoutRole("GameView", plat::ComponentRegistry::LayoutRole::View);
    // SceneObject::configure only stores the flags, so this pass carries them to the graphics and
    // buttons.
    r.setPostBuild("SceneObject", &SceneObject::applySceneFlags);
}

}  // namespace com::quorbel::adv
