/*
 * Drives a paged item box through an engine stepped frame by frame and checks its page, its two
 * arrows and its position. Tests add items through hold or setitem, page with the slide calls,
 * then read the page number, the arrow objects and the node's x. Page p rests at x = -263 - 527p,
 * so pages 0, 1 and 2 lie at -263, -790 and -1317. Page and arrows change inside the call, while x
 * needs frames to follow.
 */
#include "shell/many_item_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "framework/scene_object.h"
#include "item_box_scene.h"
#include "scene_fixture.h"

namespace {

using com::quorbel::adv::SceneObject;

class ManyItemBoxTest : public SceneFixture {
protected:
    void SetUp() override {
        load(itemBoxScene(18), "Test/items");
        engine.step();  // the box starts and redraws its arrows
        // Find gives the base type, so the cast is null both for a missing name and for another
        // kind of box; the assert then keeps the test body from running.
        box = dynamic_cast<manyItemBox*>(com::quorbel::adv::ui::ItemBox::Find("アイテムボックス"));
        ASSERT_NE(box, nullptr);
    }
    // Names count up from z_itm_0, which is therefore the oldest item; a second call would start
    // from the same names again.
    void hold(int n) {
        for (int i = 0; i < n; ++i) box->setitem("z_itm_" + std::to_string(i), "Images/Stage/02_up/itm_" + std::to_string(i));
    }
    static bool on(const char* name) { return SceneObject::FindOrNull(name)->getアクティブ(); }
    float x() const { return box->node().rect.x; }
    manyItemBox* box = nullptr;
};

TEST_F(ManyItemBoxTest, StartsOnPageZeroWithBothArrowsOff) {
    EXPECT_EQ(box->アイテムpos, 0);
    EXPECT_FALSE(on("アイテム右ボタン"));
    EXPECT_FALSE(on("アイテム左ボタン"));
    EXPECT_FLOAT_EQ(x(), -263);
}

// Steps run in field order: add items, go right, go left, remove. In these rows a page takes six
// items, so right is expected when held exceeds 6 * (page + 1), and left on any page above 0.
struct ArrowCase {
    const char* name;
    int held;
    int rights, lefts;
    const char* removed;  // removed after paging, or null
    int page;
    bool right, left;
};

class ArrowTest : public ManyItemBoxTest, public ::testing::WithParamInterface<ArrowCase> {};

TEST_P(ArrowTest, ShowsTheArrowsForPageAndItems) {
    const ArrowCase& c = GetParam();
    hold(c.held);
    for (int i = 0; i < c.rights; ++i) box->アイテム右スライド();
    for (int i = 0; i < c.lefts; ++i) box->アイテム左スライド();
    if (c.removed) box->deleteitem(c.removed);
    EXPECT_EQ(box->アイテムpos, c.page);
    EXPECT_EQ(on("アイテム右ボタン"), c.right);
    EXPECT_EQ(on("アイテム左ボタン"), c.left);
    // Thirty frames outlast the half-second slides, so x is read at rest.
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(x(), -263.f - 527.f * c.page);
}

const ArrowCase kArrowCases[] = {
    {"SixItemsFitPageZero", 6, 0, 0, nullptr, 0, false, false},
    {"TheSeventhTurnsRightOn", 7, 0, 0, nullptr, 0, true, false},
    {"PageOneOfSeven", 7, 1, 0, nullptr, 1, false, true},
    // The oldest item sits on cell 6; the emptied page stays until the player goes left.
    {"RemovingCellSixKeepsPageOne", 7, 1, 0, "z_itm_0", 1, false, true},
    {"ThirteenReachPageTwo", 13, 2, 0, nullptr, 2, false, true},
    {"RightOnPageTwoChangesNothing", 18, 3, 0, nullptr, 2, false, true},
    {"LeftOnPageZeroChangesNothing", 7, 0, 2, nullptr, 0, true, false},
    {"BackToPageZero", 7, 1, 1, nullptr, 0, true, false},
};

// The name function labels each test with its row's name instead of an index; such names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Pages, ArrowTest, ::testing::ValuesIn(kArrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManyItemBoxTest, RightSlideMovesAFrameAtATimeAndReachesThePageOnTheThirteenthStep) {
    hold(7);
    box->アイテム右スライド();
    // Page and arrows at once, and the first twelfth of the way in the same frame.
    EXPECT_EQ(box->アイテムpos, 1);
    EXPECT_FALSE(on("アイテム右ボタン"));
    EXPECT_TRUE(on("アイテム左ボタン"));
    // Half a second at 24 frames is 12 steps, so the first one moves 527 / 12, about 43.9, to
    // roughly -306.9.
    const float step = 1.0f / (0.5f * 24.0f);
    EXPECT_FLOAT_EQ(x(), -263.f + (-527.f) * step);
    engine.runFrames(11);  // twelve steps: the rate is still just below 1
    EXPECT_GT(x(), -790.f);
    EXPECT_LT(x(), -789.9f);
    engine.step();  // the thirteenth
    EXPECT_EQ(x(), -790.f);
}

// The target comes from the page number set by hand, and two pages take as many steps as one.
// Starting the routine already takes step one, so 12 more frames make thirteen.
TEST_F(ManyItemBoxTest, TheSlideEndsAfterItsFourteenthStep) {
    box->アイテムpos = 2;
    plat::TaskRef slide = engine.startRoutine(box, box->アイテム移動(0.5f));
    engine.runFrames(12);
    EXPECT_EQ(x(), -1317.f);
    engine.step();  // the fourteenth places the box exactly
    EXPECT_FALSE(slide.done());
    engine.step();
    EXPECT_TRUE(slide.done());
    EXPECT_EQ(x(), -1317.f);
}

TEST_F(ManyItemBoxTest, ALaterSlideDuringASlideLeavesTheBoxOnItsPage) {
    hold(7);
    box->アイテム右スライド();
    engine.runFrames(4);
    // The right slide is five steps in here. Whatever the two slides write while they overlap, the
    // box must come to rest on page 0.
    box->アイテム左スライド();
    engine.runFrames(30);
    EXPECT_EQ(box->アイテムpos, 0);
    EXPECT_EQ(x(), -263.f);
}

TEST_F(ManyItemBoxTest, ASlideWithoutTimeGoesToThePageAtOnce) {
    // By the step formula 1 / (time * 24), these give an infinite, a negative, a NaN and a zero
    // step, none of which could carry a slide to its end.
    for (float time : {0.0f, -1.0f, std::nanf(""), INFINITY}) {
        box->アイテムpos = 1;
        box->node().rect.x = -263;
        plat::TaskRef slide = engine.startRoutine(box, box->アイテム移動(time));
        EXPECT_EQ(x(), -790.f) << time;
        engine.step();
        EXPECT_TRUE(slide.done()) << time;
    }
}

TEST_F(ManyItemBoxTest, AddingAndRemovingRedrawTheArrows) {
    hold(6);
    EXPECT_FALSE(on("アイテム右ボタン"));
    // The seventh item opens a second page, and removing it closes that page again; no frame runs
    // in between, so the redraw belongs to the calls themselves.
    box->setitem("z_itm_key", "Images/Stage/02_up/itm_key");
    EXPECT_TRUE(on("アイテム右ボタン"));
    box->deleteitem("z_itm_key");
    EXPECT_FALSE(on("アイテム右ボタン"));
    EXPECT_EQ(box->items().size(), 6u);
}

}  // namespace
