/*
 * Checks when a frame has to be painted again. The first needed() on a fresh object asks for a
 * paint, and later calls do so only if the visible picture differs from the one last taken, so
 * each test first calls needed() to set a baseline, then makes a change and asks again. The list
 * kept in shown() is compared with a newly collected draw list, which catches a change that was
 * noticed but not stored.
 */
#include "platform/frontend/repaint.h"

#include <gtest/gtest.h>

#include <functional>

#include "frontend_fixture.h"
#include "platform/ads/network.h"

namespace frontendtest {
namespace {

// The nodes differ on purpose: "hidden" starts inactive so that it can be shown, "zone" is fully
// transparent but takes taps, and "Other" sorts above "Canvas" (2 over 1) until a case sets it to
// 0.
constexpr const char* kScreen = R"(scene t
node Canvas
  Canvas sorting=1
  node panel
    rect 0 0 400 400
    node door
      rect 10 20 100 100
      Image picture=Images/door
      Look caption=扉
      Button
    node sign
      Text text=12
    node hidden inactive
      Image
    node zone
      Image color=#ffffff00
      Button
node Other
  Canvas sorting=2
  node over
    Image
node Effect
  ParticleBurst lifetime=0.5 size=20
)";

class Repaint : public FrontendTest {
protected:
    Repaint() { load(kScreen); }
    template <class T>
    T* component(std::string_view name) {
        // The node is dereferenced unchecked, so the name must exist in the loaded scene.
        return node(name)->getComponent<T>();
    }
    // Inside the fixture, plain Repaint means the fixture class itself, so the type under test
    // needs its full name here and in the tests.
    plat::frontend::Repaint repaint;
};

TEST_F(Repaint, AFrameThatChangesNothingOnTheScreenIsNotPainted) {
    EXPECT_TRUE(repaint.needed(engine));
    for (int i = 0; i < 30; ++i) {
        engine.step();
        EXPECT_FALSE(repaint.needed(engine)) << "frame " << i;
    }
    EXPECT_EQ(repaint.shown(), plat::frontend::collectDrawList(engine));
}

// Every change a player would see paints the next frame, once.
TEST_F(Repaint, EveryVisibleChangePaintsOnce) {
    struct Case {
        const char* what;
        // Looks its node up when called, not when the table is built, because the scene is loaded
        // again for each case and earlier node pointers would be stale.
        std::function<void()> change;
    };
    const Case cases[] = {
        {"a node moved", [this] { node("door")->rect.x += 1; }},
        {"its parent moved", [this] { node("panel")->rect.y -= 5; }},
        {"a node resized", [this] { node("door")->rect.w = 50; }},
        {"a node hidden", [this] { node("door")->setActive(false); }},
        {"a node shown", [this] { node("hidden")->setActive(true); }},
        {"a text changed to one as long", [this] { component<plat::Text>("sign")->text = "13"; }},
        {"a picture changed", [this] { component<plat::Image>("door")->sprite->path = "Images/door_open"; }},
        {"a fade", [this] { component<plat::Image>("door")->color.a = 0.5f; }},
        {"a graphic disabled", [this] { component<plat::Image>("door")->setEnabled(false); }},
        {"a look changed", [this] { component<plat::Look>("door")->appearance.caption = "開いた扉"; }},
        {"a picture's look given", [this] {
             // This changes the shared resources and touches no node, so a check that watched only
             // the nodes would miss it.
             plat::Resources::current().setLook("Images/door", {"扉（開いている）", "", "", std::nullopt});
         }},
        {"a tap zone renamed", [this] { node("zone")->setName("zone2"); }},
        {"a thing stops taking taps", [this] { component<plat::Button>("door")->setEnabled(false); }},
        {"a thing made not interactable", [this] { component<plat::Button>("door")->interactable = false; }},
        {"the canvases reordered", [this] { component<plat::Canvas>("Other")->sortingOrder = 0; }},
        {"a node added", [this] { node("panel")->addChild("new")->addComponent<plat::Image>(); }},
        {"an ad shown", [this] {
             // An overlay belongs to the network service and not to the scene, yet it must count
             // as part of the picture.
             auto network = std::make_shared<plat::ads::Network>();
             engine.setService<plat::ads::Network>(network);
             network->addOverlay({0, "nend", "banner320x50", "title", "nend banner", 160, 1036, 320, 50, false});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A screen of its own per case.
        engine.shutdown();
        // Looks live outside the scene, so one set by an earlier case would otherwise carry over
        // into the next baseline.
        plat::Resources::current().clear();
        load(kScreen);
        plat::frontend::Repaint fresh;
        // Baseline: the first call takes the picture and the second proves it settled. Without
        // both, a paint after the change could not be put down to the change.
        ASSERT_TRUE(fresh.needed(engine));
        ASSERT_FALSE(fresh.needed(engine));
        c.change();
        EXPECT_TRUE(fresh.needed(engine));
        EXPECT_FALSE(fresh.needed(engine));
        EXPECT_EQ(fresh.shown(), plat::frontend::collectDrawList(engine));
    }
}

// What changes on a view waiting off screen is not seen, so it paints nothing until the view
// comes on screen.
TEST_F(Repaint, AViewWaitingOffScreenPaintsOnlyWhenItComesOn) {
    struct Case {
        const char* what;
        std::function<void()> change;
        // The expected answer of needed() after the change. The last case is the control: the same
        // fade that goes unseen on "b" must paint on "a".
        bool paints;
    };
    const Case cases[] = {
        {"a thing on it fades", [this] { component<plat::Image>("b")->color.a = 0.5f; }, false},
        {"a thing on it hidden", [this] { node("b")->setActive(false); }, false},
        {"a thing reaching out of it moves", [this] { node("reach")->rect.y += 10; }, false},
        {"it moves but stays off screen", [this] { node("parked")->rect.x = 3000; }, false},
        {"it comes partly on screen", [this] { node("parked")->rect.x = 600; }, true},
        {"it is shown", [this] { node("parked")->rect.x = 0; }, true},
        {"the view shown fades a thing", [this] { component<plat::Image>("a")->color.a = 0.5f; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine.shutdown();
        load(kTwoViews);
        plat::frontend::Repaint fresh;
        ASSERT_TRUE(fresh.needed(engine));
        c.change();
        EXPECT_EQ(fresh.needed(engine), c.paints);
        // Holds for the cases that paint nothing too: the kept list must equal one collected after
        // the change, so off-screen changes must not show up in the draw list.
        EXPECT_EQ(fresh.shown(), plat::frontend::collectDrawList(engine));
    }
}

TEST_F(Repaint, TapEffectsPaintEveryFrameWhileTheyLast) {
    // Takes the still screen as the baseline, so that only the particles are counted below.
    repaint.needed(engine);
    component<plat::ParticleBurst>("Effect")->emit(3);
    // 0.5 s of particles: 12 frames at 24 fps, then one frame that clears them.
    int painted = 0;
    for (int i = 0; i < 24; ++i) {
        // Asked before the step, so passes 0 to 11 see live particles, pass 12 sees them gone and
        // paints once more, and passes 13 to 23 add nothing: 12 + 1 = 13.
        painted += repaint.needed(engine) ? 1 : 0;
        engine.step();
    }
    EXPECT_EQ(painted, 13);
    EXPECT_TRUE(component<plat::ParticleBurst>("Effect")->particles().empty());
    EXPECT_FALSE(repaint.needed(engine));
}

TEST_F(Repaint, APictureLostIsPaintedAgain) {
    repaint.needed(engine);
    // Nothing in the scene changes here; lost() alone must force one paint, after which the screen
    // counts as shown again.
    repaint.lost();
    EXPECT_TRUE(repaint.needed(engine));
    EXPECT_FALSE(repaint.needed(engine));
}

}  // namespace
}  // namespace frontendtest
