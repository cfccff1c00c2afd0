/*
 * Keeps one component across scene changes and emits a particle where the first press of a frame
 * lands. awake() settles which instance stays and finds its burst; update() then acts for that
 * instance only.
 */
#include "shell/tap_effect.h"

#include <vector>

#include "env/game_env.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

using com::quorbel::GameEnv;

plat::Weak<tapeffect> tapeffect::instance;

void tapeffect::configure(plat::Fields& f) { psName_ = f.str("ps"); }

void tapeffect::awake() {
    plat::Engine* engine = plat::Engine::current();
    // An instance that has gone leaves the weak pointer unset, so a new one can take its place.
    if (instance && !instance.sameAs(this)) {
        if (engine) engine->destroy(&node());
        return;
    }
    if (engine) engine->scenes().dontDestroyOnLoad(&node());
    instance = this;

    // A name that matches no descendant does not fall back to this node; ps stays unset and the
    // error below reports it.
    plat::Node* holder = psName_.empty() ? &node() : node().findDescendant(psName_);
    if (holder) {
        std::vector<plat::ParticleBurst*> found;
        holder->getComponentsInChildren(found, true);
        if (!found.empty()) ps = found.front();
    }
    if (!ps) plat::Log::error("tapeffect: パーティクルがありません " + psName_);
}

void tapeffect::update() {
    if (!instance.sameAs(this)) return;  // a copy waiting for its destruction
    plat::Engine* engine = plat::Engine::current();
    if (!engine || engine->pressesThisFrame().empty()) return;
    GameEnv* env = GameEnv::instance();
    plat::Camera* cam = env ? env->Canvas表示用カメラ.get() : nullptr;
    plat::ParticleBurst* burst = ps.get();
    if (!cam || !burst) return;
    const plat::ScreenPoint touch = engine->pressesThisFrame().front();
    // The touch carries no depth, so z starts at 0 and the camera's forward vector is added before
    // the conversion.
    const plat::Vec3 screen = plat::Vec3{touch.x, touch.y, 0} + plat::cameraForward(*cam);
    burst->position = plat::screenToWorld(*cam, screen);
    burst->emit(1);
}
