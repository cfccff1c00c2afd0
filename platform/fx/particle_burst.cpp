/*
 * Keeps the live particles of a burst: emit stamps them with the engine's clock, and update,
 * through expire, drops those whose time is up.
 */
#include "platform/fx/particle_burst.h"

#include "platform/core/component_registry.h"

namespace plat {
namespace {
double now() {
    Engine* e = Engine::current();
    return e ? e->time() : 0.0;
}
}  // namespace

Vec3 cameraForward(const Camera&) { return {0, 0, 1}; }

// Moves the origin and flips y: screen (320, 0) becomes world (0, 568).
Vec3 screenToWorld(const Camera&, Vec3 screen) { return {screen.x - 320.f, 568.f - screen.y, screen.z}; }

void ParticleBurst::configure(Fields& f) {
    lifetime = f.number("lifetime", lifetime);
    size = f.number("size", size);
    color = f.color("color", color);
    if (lifetime < 0) {
        f.fail("lifetime: must not be negative");
        lifetime = 0;
    }
}

void ParticleBurst::emit(int count) {
    if (count <= 0) return;
    const double t = now();
    // Each particle keeps its own lifetime, so later changes affect new ones only.
    for (int i = 0; i < count; ++i) particles_.push_back({position, t, lifetime});
    emitted_ += count;
}

void ParticleBurst::update() { expire(now()); }

void ParticleBurst::expire(double t) {
    // The slack absorbs rounding in the subtraction.
    std::erase_if(particles_, [t](const Particle& p) { return t - p.born >= p.lifetime - 1e-9; });
}

void registerFxComponents() { ComponentRegistry::instance().add<ParticleBurst>("ParticleBurst"); }

}  // namespace plat
