/*
 * Checks where nodes without a rect of their own are placed: views wait off screen, apart from
 * each other, and buttons are spread over cells of a layout area within their view. One scene with
 * nested views serves all the tests, which compare boxes in canvas units and then tap the centres
 * to confirm that what is placed on screen can be reached.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core_fixture.h"

namespace coretest {
namespace {

// The comparisons are strict, so boxes that merely share an edge do not overlap and neighbouring
// cells may touch.
bool overlap(const plat::Box& a, const plat::Box& b) {
    return a.left < b.left + b.width && b.left < a.left + a.width && a.bottom < b.bottom + b.height &&
           b.bottom < a.bottom + a.height;
}

// Edges may coincide here: a box lies inside itself, which lets the full-size view "shown" count
// as on screen.
bool inside(const plat::Box& inner, const plat::Box& outer) {
    return inner.left >= outer.left && inner.left + inner.width <= outer.left + outer.width &&
           inner.bottom >= outer.bottom && inner.bottom + inner.height <= outer.bottom + outer.height;
}

// Left, bottom, width and height with the origin in the middle, so the 640 by 1136 canvas begins
// at -320,-568.
const plat::Box kScreen{-320, -568, 640, 1136};

// Views nest, zones sit at several depths, some nodes give their own rect.
const char* kLayoutScene = R"(scene layout_views layout=20,160,600,720
node Canvas
  Canvas
  node root_a
    Button
    Image
  node root_b
    Button
    Image
  node fixed_zone
    rect -200 -500 100 60
    Button
    Image
  node picture
    Image picture=Images/bg
  node v1
    View
    node z1
      Button
      Image
    node group
      node z2
        Button
        Image
      node z3
        Button
        Image
    node v1_inner
      View
      node zi
        Button
        Image
  node v2
    View
    node z4
      Button
      Image
  node v3
    View
  node v4
    View
  node v5
    View
  node shown
    View
    rect 0 0 640 1136
)";

class Layout : public CoreTest {
protected:
    void SetUp() override { ASSERT_NE(load(kLayoutScene), nullptr); }
    plat::Box box(std::string_view name) { return node(name)->worldBox(); }
};

TEST_F(Layout, ViewsWithoutRectWaitOffScreenEachAtItsOwnPlace) {
    const char* views[] = {"v1", "v1_inner", "v2", "v3", "v4", "v5"};
    for (const char* v : views) {
        EXPECT_FALSE(overlap(box(v), kScreen)) << v << " is on screen";
        EXPECT_EQ(box(v).width, 640) << v;
        EXPECT_EQ(box(v).height, 1136) << v;
        for (const char* w : views) {
            // Comparing the pointers is enough to leave out a view itself, as both loops walk the
            // same array. The pair v1 and v1_inner is included, so a nested view must keep clear
            // even of the view that holds it.
            if (v != w) {
                EXPECT_FALSE(overlap(box(v), box(w))) << v << " overlaps " << w;
            }
        }
    }
    EXPECT_TRUE(inside(box("shown"), kScreen));
    EXPECT_TRUE(node("shown")->rectGiven);
}

TEST_F(Layout, ZonesOfOneViewGetTheirOwnCellsInsideTheLayoutArea) {
    struct Group {
        const char* view;
        std::vector<const char*> zones;
    };
    // z2 and z3 sit under a plain node, yet share the cells of v1, their nearest view, while zi
    // belongs to the inner view. fixed_zone is left out because its own rect is not bound to the
    // area.
    const Group groups[] = {{"v1", {"z1", "z2", "z3"}}, {"v1_inner", {"zi"}}, {"v2", {"z4"}}, {"Canvas", {"root_a", "root_b"}}};
    for (const auto& g : groups) {
        plat::Box vb = box(g.view);
        // The scene's layout=20,160,600,720 measures from the left and top edges, while boxes
        // count upwards from the bottom. For Canvas that gives a left of -300 and a bottom of -568
        // + 1136 - 160 - 720 = -312, so the area reaches up to 408.
        plat::Box area{vb.left + 20, vb.bottom + vb.height - 160 - 720, 600, 720};
        for (const char* z : g.zones) {
            EXPECT_TRUE(inside(box(z), area)) << z << " outside the layout area of " << g.view;
            EXPECT_GT(box(z).width, 0) << z;
            for (const char* other : g.zones) {
                if (z != other) {
                    EXPECT_FALSE(overlap(box(z), box(other))) << z << " overlaps " << other;
                }
            }
        }
    }
}

TEST_F(Layout, ZonesOnScreenTakeTapsAtTheirCentresGivenRectsStayAndPicturesTakeNone) {
    EXPECT_EQ(node("fixed_zone")->rect.x, -200);
    EXPECT_EQ(node("fixed_zone")->rect.y, -500);
    // The picture comes after root_a and root_b in the scene and so lies on top of them. They can
    // be hit only because it lets taps pass.
    for (const char* z : {"root_a", "root_b", "fixed_zone"}) {
        plat::HitResult r = engine.hitTest(centreOf(z));
        EXPECT_EQ(r.hit, node(z)) << z;
        EXPECT_EQ(r.button, node(z)->getComponent<plat::Button>()) << z;
    }
    // The picture stretches over the canvas and lets taps through.
    EXPECT_TRUE(node("picture")->rect.stretch);
    EXPECT_FALSE(node("picture")->getComponent<plat::Image>()->raycastTarget);
    // This point is 432 units from the middle in height, outside the area from -312 to 408 and
    // away from fixed_zone, so only the picture covers it.
    EXPECT_EQ(engine.hitTest({320, 1000}).hit, nullptr);
}

TEST_F(Layout, ZonesOfAViewComeOnScreenWithIt) {
    for (const char* z : {"z1", "z2", "z3"}) EXPECT_EQ(engine.hitTest(centreOf(z)).hit, nullptr) << z;
    // Only the view's rect changes. The boxes of its zones must follow with no new layout call,
    // and v1 comes later than root_a and root_b, so its zones win wherever they cover those.
    node("v1")->rect = plat::Rect{0, 0, 640, 1136};
    for (const char* z : {"z1", "z2", "z3"}) {
        EXPECT_TRUE(inside(box(z), kScreen)) << z;
        EXPECT_EQ(engine.hitTest(centreOf(z)).button, node(z)->getComponent<plat::Button>()) << z;
    }
}

}  // namespace
}  // namespace coretest
