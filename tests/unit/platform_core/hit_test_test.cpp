/*
 * Checks which node and button a tap reaches when canvases, siblings, parents and children
 * overlap, and what a click may do to the scene while it is delivered. The table-driven test loads
 * a small scene per row, asks hitTest first and then taps the same point, so that a mere query is
 * shown to click nothing. The remaining tests share one scene of two overlapping buttons and cover
 * queued taps, screen edges and listeners that change or destroy what was tapped. Clicks are
 * counted by node name in a map that the fixtures share.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "core_fixture.h"

namespace coretest {
namespace {

using ::testing::ElementsAre;

// Two overlapping buttons on one canvas, for cases that only change what lies on top.
#define BACK_AND_FRONT(front_lines)      \
    "node Canvas\n"                      \
    "  Canvas\n"                         \
    "  node back\n"                      \
    "    rect 0 0 400 400\n"             \
    "    Image\n"                        \
    "    Button\n"                       \
    "  node front\n"                     \
    "    rect 50 0 200 200\n" front_lines

// Hit and button are separate answers: the topmost graphic that accepts taps decides the hit, and
// the button is then looked for from that node upwards. So a row may name a hit without a button,
// or a button on another node than the hit.
struct HitCase {
    const char* what;
    const char* body;      // the scene after its header
    // Only fixes the point. The node may be inactive, covered or without a graphic, as long as the
    // scene has one of that name.
    const char* tapAt;     // the tap goes to this node's centre
    const char* hit;       // node that takes the tap ("" for none)
    const char* button;    // nearest button ("" for none)
    bool clicked;
};

// Rects give centre and size relative to the parent's centre. In BACK_AND_FRONT the back spans
// -200 to 200 and the front -50 to 150 across, so the front's centre lies over both. A corner at
// -150,150 lies over the back alone. Lines passed to the macro need four spaces to become
// components of the front; two spaces begin a new sibling. In the rows with a panel at x = 2000, a
// child at x = -2000 lands back on the middle of the screen, so it is the waiting view that keeps
// it from taps, not its place.
const HitCase kHitCases[] = {
    {"higher sorting order wins though drawn first",
     "node Top\n  Canvas sorting=5\n  node a\n    rect 0 0 200 200\n    Image\n    Button\n"
     "node Bottom\n  Canvas sorting=1\n  node b\n    rect 0 0 200 200\n    Image\n    Button\n",
     "a", "a", "a", true},
    {"negative sorting order goes below",
     "node Top\n  Canvas sorting=-1\n  node a\n    rect 0 0 200 200\n    Image\n    Button\n"
     "node Bottom\n  Canvas\n  node b\n    rect 0 0 200 200\n    Image\n    Button\n",
     "a", "b", "b", true},
    {"equal sorting order: the canvas drawn later wins",
     "node First\n  Canvas sorting=2\n  node a\n    rect 0 0 200 200\n    Image\n    Button\n"
     "node Second\n  Canvas sorting=2\n  node b\n    rect 0 0 200 200\n    Image\n    Button\n",
     "a", "b", "b", true},
    {"an inactive canvas takes nothing",
     "node Top inactive\n  Canvas sorting=5\n  node a\n    rect 0 0 200 200\n    Image\n    Button\n"
     "node Bottom\n  Canvas\n  node b\n    rect 0 0 200 200\n    Image\n    Button\n",
     "b", "b", "b", true},
    {"a later sibling draws on top", BACK_AND_FRONT("    Image\n    Button\n"), "front", "front", "front", true},
    {"the part of the earlier sibling left uncovered still takes taps",
     BACK_AND_FRONT("    Image\n    Button\n  node corner\n    rect -150 150 20 20\n"), "corner", "back", "back", true},
    {"a child draws on top of its parent",
     "node Canvas\n  Canvas\n  node parent\n    rect 0 0 400 400\n    Image\n    Button\n"
     "    node kid\n      rect 0 0 100 100\n      Image\n      Button\n",
     "kid", "kid", "kid", true},
    {"a disabled graphic takes nothing", BACK_AND_FRONT("    Image enabled=false\n    Button\n"), "front", "back", "back",
     true},
    {"a graphic with raycast off lets the tap through", BACK_AND_FRONT("    Image raycast=false\n    Button\n"), "front",
     "back", "back", true},
    {"a picture without a button takes no tap", BACK_AND_FRONT("    Image picture=Images/deco\n"), "front", "back", "back",
     true},
    {"a picture with raycast on takes the tap and nothing is clicked", BACK_AND_FRONT("    Image raycast=true\n"),
     "front", "front", "", false},
    {"a text with raycast on counts as a graphic", BACK_AND_FRONT("    Text text=hello raycast=true\n    Button\n"),
     "front", "front", "front", true},
    {"the nearest button at or above the graphic is clicked",
     "node Canvas\n  Canvas\n  node outer\n    rect 0 0 400 400\n    Button\n    node mid\n      rect stretch\n      Button\n"
     "      node icon\n        rect 0 0 100 100\n        Image raycast=true\n",
     "icon", "icon", "mid", true},
    {"a non-interactable button consumes the tap",
     BACK_AND_FRONT("    Image\n    Button interactable=false\n"), "front", "front", "front", false},
    {"an inactive parent hides its children from taps",
     "node Canvas\n  Canvas\n  node back\n    rect 0 0 400 400\n    Image\n    Button\n"
     "  node holder inactive\n    node front\n      rect 50 0 200 200\n      Image\n      Button\n",
     "front", "back", "back", true},
    {"a view waiting off screen takes nothing",
     "node Canvas\n  Canvas\n  node back\n    rect 0 0 400 400\n    Image\n    Button\n"
     "  node panel\n    View\n    node cover\n      Image raycast=true\n    node zone\n      Image\n      Button\n",
     "back", "back", "back", true},
    {"a zone of a view off screen is beyond the screen",
     "node Canvas\n  Canvas\n  node panel\n    View\n    node zone\n      Image\n      Button\n", "zone", "", "", false},
    {"what reaches out of a view waiting off screen takes nothing",
     "node Canvas\n  Canvas\n  node back\n    rect 0 0 400 400\n    Image\n    Button\n"
     "  node panel\n    rect 2000 0 640 1136\n    View\n    node reach\n      rect -2000 0 100 100\n      Image\n      Button\n",
     "reach", "back", "back", true},
    {"a canvas on a view waiting off screen takes nothing",
     "node Canvas\n  Canvas\n  node back\n    rect 0 0 400 400\n    Image\n    Button\n"
     "  node panel\n    rect 2000 0 640 1136\n    View\n    node inner\n      rect -2000 0 100 100\n      Canvas sorting=9\n"
     "      node zone\n        rect 0 0 100 100\n        Image\n        Button\n",
     "zone", "back", "back", true},
};

class ButtonClicks : public CoreTest {
protected:
    // Clicks per button node name.
    std::map<std::string, int> clicks;
    // Call it after the scene is loaded: buttons added later get no listener and are not counted.
    void listenToEveryButton() {
        engine.scenes().forEachNode(
            [&](plat::Node& n) {
                if (auto* b = n.getComponent<plat::Button>()) {
                    std::string name = n.name();
                    // The name is captured by value because the local ends with this visit, while
                    // the listener lives on in the button. The map gains a key only at a first
                    // click, so an empty map means that nothing was clicked.
                    b->addListener([this, name] { ++clicks[name]; });
                }
            },
            true);
    }
    // Null gives "", the same text the table uses for none, so results compare directly with its
    // fields.
    static std::string nameOf(const plat::Node* n) { return n ? n->name() : ""; }
    static std::string nameOf(const plat::Button* b) { return b ? b->node().name() : ""; }
    // Takes the weak handles of a result and passes the plain pointer to the overloads above; a
    // handle whose target is gone reads as "".
    template <class T>
    static std::string nameOf(const plat::Weak<T>& w) { return nameOf(w.get()); }
};

class HitTesting : public ButtonClicks, public ::testing::WithParamInterface<HitCase> {};

TEST_P(HitTesting, FollowsTheHitModel) {
    const HitCase& c = GetParam();
    // A scene that fails to load ends the test here, before centreOf looks for a node in it.
    ASSERT_NE(load(std::string("scene hit_case\n") + c.body), nullptr);
    listenToEveryButton();
    const plat::ScreenPoint p = centreOf(c.tapAt);

    // The query comes before the tap, while no listener has run yet, so both look at the same
    // scene. It must name the same hit and button as the tap but never report a click, even where
    // the tap will.
    plat::HitResult probe = engine.hitTest(p);
    EXPECT_EQ(nameOf(probe.hit), c.hit);
    EXPECT_EQ(nameOf(probe.button), c.button);
    EXPECT_FALSE(probe.clicked);
    EXPECT_TRUE(clicks.empty()) << "hitTest clicked something";

    plat::HitResult r = engine.tapNow(p);
    EXPECT_EQ(nameOf(r.hit), c.hit);
    EXPECT_EQ(nameOf(r.button), c.button);
    EXPECT_EQ(r.clicked, c.clicked);
    std::map<std::string, int> expected;
    // Comparing whole maps also catches a click on a wrong button and a second click on the right
    // one. Rows without a click expect an empty map, including the one whose button is found but
    // not interactable.
    if (c.clicked) expected[c.button] = 1;
    EXPECT_EQ(clicks, expected);
}

// Test names may hold only letters, digits and underscores, so other characters become
// underscores: "order: the" turns into "order__the". Names must also be unique within the suite,
// so two rows may not differ in punctuation alone.
INSTANTIATE_TEST_SUITE_P(Table, HitTesting, ::testing::ValuesIn(kHitCases), [](const auto& info) {
    std::string n;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return n;
});

class Taps : public ButtonClicks {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests below can use the
    // nodes without checking for null.
    void SetUp() override { ASSERT_NE(load("scene taps\n" BACK_AND_FRONT("    Image\n    Button\n")), nullptr); }
};

TEST_F(Taps, PointsOffTheScreenReachNothing) {
    listenToEveryButton();
    // One point per side. The screen runs from 0 up to but not including 640 by 1136, so 640 and
    // 1136 are already outside, as are -1 and -0.5.
    for (plat::ScreenPoint p : {plat::ScreenPoint{-1, 568}, {640, 568}, {320, -0.5f}, {320, 1136}}) {
        EXPECT_EQ(engine.tapNow(p).hit, nullptr) << p.x << "," << p.y;
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Taps, QueuedTapsAreDeliveredAfterStartHooksAndBeforeUpdates) {
    auto* hook = node("Canvas")->addComponent<Hook>();
    hook->onUpdate = [] { note("hook", "update"); };
    node("front")->getComponent<plat::Button>()->addListener([] { note("front", "click"); });
    // Queuing only stores the point; nothing is delivered until the next step, which the empty
    // journal confirms.
    engine.queueTap(centreOf("front"));
    EXPECT_TRUE(journal().empty());
    engine.step();
    // The hook is added in frame 0, so it starts in frame 1 and updates in that same frame. That
    // lets one step show the click coming first.
    EXPECT_THAT(journal(), ElementsAre("front.click@1", "hook.update@1"));
    ASSERT_EQ(engine.lastTaps().size(), 1u);
    EXPECT_EQ(engine.lastTaps()[0].hit, node("front"));
    EXPECT_TRUE(engine.lastTaps()[0].clicked);
    engine.step();
    // The list holds the taps of the latest frame only, so a frame without taps empties it. Read
    // it before stepping on.
    EXPECT_TRUE(engine.lastTaps().empty());
}

TEST_F(Taps, AButtonComponentSwitchedOffIsPassedOverForTheOneAbove) {
    listenToEveryButton();
    plat::Node* inner = node("front")->addChild("inner");
    inner->rect = plat::Rect{0, 0, 50, 50};
    inner->addComponent<plat::Image>();
    inner->addComponent<plat::Button>()->setEnabled(false);
    plat::HitResult r = engine.tapNow(centreOf("inner"));
    // The disabled button does not affect the hit, which the inner image still takes. Only the
    // search for a button goes past it, up to the parent.
    EXPECT_EQ(r.hit, inner);
    EXPECT_EQ(nameOf(r.button), "front");
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"front", 1}}));
}

TEST_F(Taps, AListenerThatDestroysItsButtonAtOnceLeavesNoDanglingResult) {
    plat::Node* front = node("front");
    // detachChild takes the node out at once, unlike engine.destroy, so the button dies while its
    // own click is being delivered. Neither the delivery nor the result may touch it afterwards.
    front->getComponent<plat::Button>()->addListener([front] { front->parent()->detachChild(front); });
    plat::HitResult r = engine.tapNow(centreOf("front"));
    EXPECT_TRUE(r.clicked);
    // The handle in the result has to become null by itself, while clicked, a plain value, still
    // tells that the click took place.
    EXPECT_EQ(r.button, nullptr);
    EXPECT_EQ(node("front"), nullptr);
}

TEST_F(Taps, AClickThatChangesTheSceneLeavesTheFramesResultNamingNothing) {
    plat::Node* front = node("front");
    // The destruction is carried out at the end of the same step, after the tap's result was
    // stored. The stored entry stays in the list, but its handles are empty by the time the test
    // reads them.
    front->getComponent<plat::Button>()->addListener([this, front] { engine.destroy(front); });
    engine.queueTap(centreOf("front"));
    engine.step();
    ASSERT_EQ(engine.lastTaps().size(), 1u);
    const plat::HitResult& r = engine.lastTaps()[0];
    EXPECT_TRUE(r.clicked);
    EXPECT_EQ(r.hit, nullptr);
    EXPECT_EQ(r.button, nullptr);
}

TEST_F(Taps, AListenerThatAddsListenersRunsOnlyTheOnesThereAtTheTap) {
    auto* b = node("front")->getComponent<plat::Button>();
    int later = 0;
    // The list of listeners grows while it is being run through, so delivery must neither reach
    // the new entry nor lose its place. The first tap adds one and leaves the count at 0. The
    // second runs the original and that one, giving 1, and adds another that has not run yet.
    b->addListener([b, &later] { b->addListener([&later] { ++later; }); });
    engine.tapNow(centreOf("front"));
    EXPECT_EQ(later, 0);
    engine.tapNow(centreOf("front"));
    EXPECT_EQ(later, 1);
}

}  // namespace
}  // namespace coretest
