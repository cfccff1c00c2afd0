#include <gtest/gtest.h>

#include <string>

#include "stages/escape/steps.h"
#include "stages/st1/st1.h"
#include "stages/st1/tables.h"
#include "tests/support/scene_nodes.h"

// Stage 1's own scene choices; what every escape stage's scene must hold is checked for all of
// them together.
namespace {

using escape::Step;

class St1Scene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scene_ = porumea::test::SceneNodes::load(std::string(PORUMEA_SOURCE_DIR) + "/scenes/st1.scene");
        ASSERT_TRUE(scene_.errors.empty()) << scene_.errors.front();
    }
    static const porumea::test::Loaded* at(const std::string& name) { return scene_.at(name); }
    static porumea::test::SceneNodes scene_;
};

porumea::test::SceneNodes St1Scene::scene_;

// Each fatal sequence ends with its game-over zone switched on over the close-up it shows last,
// so the zone must sit in that close-up, above the attack's frames; it is off at load.
TEST_F(St1Scene, EachGameOverZoneSitsInTheCloseUpItsAttackEndsIn) {
    for (const auto& r : st1tables::stepRows()) {
        std::string lastView;
        escape::forEachStep(escape::parse(r.steps).steps, [&](const Step& s) {
            if (s.kind == Step::Top || s.kind == Step::Open) lastView = s.name;
            if (s.kind != Step::GameOver) return;
            const auto* z = at(s.name);
            ASSERT_NE(z, nullptr) << s.name;
            EXPECT_EQ(z->parentView, lastView) << r.zone << ": " << s.name;
            EXPECT_FALSE(z->shown || z->tappable) << s.name;
        });
    }
}

// Area 7's sleeping guard is switched on whole by the replay; as a picture it takes no tap
// meant for the box beside it.
TEST_F(St1Scene, TheGuardsMarkersArePicturesHiddenAtLoadAndTheWaysOnAreOff) {
    for (const auto& t : st1tables::guardTraps()) {
        EXPECT_TRUE(at(t.zone)->shown && at(t.zone)->tappable) << t.zone;
        if (!*t.marker) continue;
        EXPECT_TRUE(at(t.marker)->picture) << t.marker;
        EXPECT_FALSE(at(t.marker)->shown) << t.marker;
    }
    for (const char* way : {"透明_ex_01_gate", "透明_ex_03_gate", "透明_ex_05_gate", "透明_lock_input_16", "透明_オールクリア"})
        EXPECT_FALSE(at(way)->tappable) << way;
}

}  // namespace
