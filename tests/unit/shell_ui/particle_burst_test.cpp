/*
 * Checks a particle emitter built from scene text, counting frames to see when particles expire,
 * and the conversion from screen to world points. The live list shrinks as particles age, while
 * emittedTotal keeps its count.
 */
#include "platform/fx/particle_burst.h"

#include <gtest/gtest.h>

#include "scene_fixture.h"

namespace {

class ParticleBurstTest : public SceneFixture {
protected:
    // Each call loads the scene again, so a test calls this once and keeps the pointer.
    plat::ParticleBurst* burst() {
        load("scene Test/fx\nnode ps\n  ParticleBurst lifetime=0.25\n", "Test/fx");
        return node("ps")->getComponent<plat::ParticleBurst>();
    }
};

TEST_F(ParticleBurstTest, KeepsEmittedParticlesUntilTheirLifetimeHasPassed) {
    plat::ParticleBurst* ps = burst();
    ASSERT_NE(ps, nullptr);
    EXPECT_FLOAT_EQ(ps->lifetime, 0.25f);
    engine.step();
    ps->position = {10, 20, 1};
    ps->emit(1);
    ASSERT_EQ(ps->particles().size(), 1u);
    EXPECT_EQ(ps->particles()[0].position, (plat::Vec3{10, 20, 1}));
    // 0.25 s at 24 fps: gone in the sixth frame after the emission, not before.
    engine.runFrames(5);
    EXPECT_EQ(ps->particles().size(), 1u);
    engine.step();
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_EQ(ps->emittedTotal(), 1);
}

// A negative count must not lower the total either.
TEST_F(ParticleBurstTest, EmitsNothingForNoCount) {
    plat::ParticleBurst* ps = burst();
    ps->emit(0);
    ps->emit(-3);
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_EQ(ps->emittedTotal(), 0);
}

TEST_F(ParticleBurstTest, ANegativeLifetimeIsASceneError) {
    engine.scenes().addSceneText("scene Test/bad\nnode ps\n  ParticleBurst lifetime=-1\n", "bad.scene");
    EXPECT_EQ(engine.scenes().loadNow("Test/bad", true), nullptr);
}

// World x is screen x - 320, world y is 568 - screen y, and z passes through: (0, 0, 1) becomes
// (-320, 568, 1). Screen y grows downwards, world y upwards.
TEST(ScreenToWorld, MapsTheReferenceCanvasOntoWorldSpaceInFrontOfTheCamera) {
    plat::Camera cam;
    struct Case { plat::Vec3 screen, world; };
    const Case cases[] = {
        {{320, 568, 0}, {0, 0, 0}},
        {{0, 0, 1}, {-320, 568, 1}},
        {{640, 1136, 1}, {320, -568, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(plat::screenToWorld(cam, c.screen), c.world);
    EXPECT_EQ(plat::cameraForward(cam), (plat::Vec3{0, 0, 1}));
}

}  // namespace
