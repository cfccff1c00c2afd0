#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/ui.h"

namespace plat {

// World space of the canvases: origin at the screen centre, y up, z away from the camera.
struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    bool operator==(const Vec3&) const = default;
};

// The direction a canvas camera looks in.
Vec3 cameraForward(const Camera& camera);
// A screen point (x, y in reference-canvas pixels, z the distance in front of the camera)
// to the world point it covers.
Vec3 screenToWorld(const Camera& camera, Vec3 screen);

struct Particle {
    Vec3 position;
    double born = 0;      // frame time of the emission
    float lifetime = 0;   // seconds
};

// A particle burst: code moves it and asks for particles; it keeps the live ones for
// frontends to draw and drops each one once its lifetime has passed.
class ParticleBurst : public Component {
public:
    using KindOwner = ParticleBurst;
    static constexpr unsigned kKind = kKindParticles;
    ParticleBurst() { addKind(kKind); }
    Vec3 position;
    float lifetime = 0.5f;
    float size = 32;
    Color color;

    void configure(Fields& f) override;
    void update() override;

    void emit(int count);
    const std::vector<Particle>& particles() const { return particles_; }
    long long emittedTotal() const { return emitted_; }

private:
    void expire(double now);
    std::vector<Particle> particles_;
    long long emitted_ = 0;
};

// Registers "ParticleBurst" for scene data.
void registerFxComponents();

}  // namespace plat
