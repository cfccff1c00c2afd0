/*
 * Follows a tap from the engine's queue to a particle at the touched point, and the effect's
 * single instance across scene changes. The effect is reached through the static
 * tapeffect::instance, and it emits only once an environment with a camera is loaded, so the tests
 * that expect particles load that scene first.
 */
#include "shell/tap_effect.h"

#include <gtest/gtest.h>

#include "env/game_env.h"
#include "scene_fixture.h"
#include "shell/text_area.h"

namespace {

const char* kTapScene = R"(scene Test/tap
node タップ
  tapeffect ps=ps
  node ps
    ParticleBurst lifetime=0.5
node あと
  TextArea
  Text
)";

const char* kEnvScene = R"(scene Test/env
node gameenv
  GameEnv camera=cam
  node cam
    Camera
)";

const char* kOtherScene = R"(scene Test/other
node ほか
  Text
)";

class TapEffectTest : public SceneFixture {
protected:
    void SetUp() override {
        engine.scenes().addSceneText(kTapScene, "tap.scene");
        engine.scenes().addSceneText(kOtherScene, "other.scene");
    }
    // Null while no effect exists, so tests check it once before using it freely.
    plat::ParticleBurst* burst() {
        tapeffect* t = tapeffect::instance.get();
        return t ? t->ps.get() : nullptr;
    }
    // The tap takes effect in the step after it is queued.
    void tapAt(float x, float y) {
        engine.queueTap({x, y});
        engine.step();
    }
};

TEST_F(TapEffectTest, NoParticleBeforeTheEnvironmentHasACamera) {
    engine.scenes().loadNow("Test/tap", false);
    engine.step();
    ASSERT_NE(burst(), nullptr);
    tapAt(100, 200);
    EXPECT_EQ(burst()->emittedTotal(), 0);
}

TEST_F(TapEffectTest, OneParticleAtTheTouchPointPerFrameWithATap) {
    load(kEnvScene, "Test/env");
    engine.scenes().loadNow("Test/tap", true);
    engine.step();
    tapAt(100, 200);
    ASSERT_EQ(burst()->particles().size(), 1u);
    // Screen (100, 200) maps to 100 - 320 = -220 and 568 - 200 = 368.
    EXPECT_EQ(burst()->particles()[0].position, (plat::Vec3{-220, 368, 1}));
    // Two fingers in one frame: the primary pointer only.
    engine.queueTap({10, 10});
    engine.queueTap({600, 1000});
    engine.step();
    // One particle from the earlier tap and one from this frame, not three; the position below
    // belongs to (10, 10), the tap queued first.
    EXPECT_EQ(burst()->emittedTotal(), 2);
    EXPECT_EQ(burst()->position, (plat::Vec3{-310, 558, 1}));
    engine.runFrames(3);
    EXPECT_EQ(burst()->emittedTotal(), 2);
}

TEST_F(TapEffectTest, SurvivesSceneChangesAndLaterCopiesDestroyThemselves) {
    load(kEnvScene, "Test/env");
    engine.scenes().loadNow("Test/tap", false);
    tapeffect* first = tapeffect::instance.get();
    ASSERT_NE(first, nullptr);
    // The root after the tap effect's was created too, though the effect moved its root away.
    EXPECT_NE(TextArea::Find("あと"), nullptr);
    EXPECT_NE(TextArea::Find("あと")->textbody.get(), nullptr);

    engine.scenes().requestLoad("Test/other", false);
    engine.step();
    // Loading the tap scene again creates a second effect, yet the instance must still be the
    // first.
    engine.scenes().loadNow("Test/tap", true);
    ASSERT_TRUE(tapeffect::instance.sameAs(first));
    engine.step();  // the copy goes at the end of this frame
    int effects = 0;
    engine.scenes().forEachNode(
        [&](plat::Node& n) {
            if (n.getComponent<tapeffect>()) ++effects;
        },
        true);
    EXPECT_EQ(effects, 1);
    tapAt(320, 568);
    // The first effect had emitted nothing so far, so 1 shows that it still works and still finds
    // a camera after the scene changes.
    EXPECT_EQ(first->ps->emittedTotal(), 1);
}

}  // namespace
