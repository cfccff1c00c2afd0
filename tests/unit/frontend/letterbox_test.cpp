#include "platform/frontend/letterbox.h"

#include <gtest/gtest.h>

namespace {

using plat::frontend::Letterbox;

TEST(Letterbox, FitsTheCanvasWithBarsWhereItDoesNotFit) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    const Case cases[] = {
        {640, 1136, 1, 0, 0},        // the reference size
        {1280, 1136, 1, 320, 0},     // wide: bars left and right
        {320, 1136, 0.5f, 0, 284},   // narrow: bars above and below
        {1280, 2272, 2, 0, 0},       // twice the size
        {0, 0, 1, 0, 0},             // a window without size yet
    };
    for (const auto& c : cases) {
        const Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetY, c.offsetY) << c.w << "x" << c.h;
    }
}

TEST(Letterbox, WindowPointsAndReferencePointsRoundTrip) {
    const Letterbox b = Letterbox::fit(1000, 1136);  // scale 1, bars of 180 on each side
    const plat::ScreenPoint p = b.toReference(180 + 320, 738);
    EXPECT_FLOAT_EQ(p.x, 320);
    EXPECT_FLOAT_EQ(p.y, 738);
    EXPECT_TRUE(Letterbox::onCanvas(p));
    // A click on a bar is off the canvas.
    EXPECT_FALSE(Letterbox::onCanvas(b.toReference(100, 500)));
    EXPECT_FALSE(Letterbox::onCanvas(b.toReference(180 + 640, 500)));

    const Letterbox half = Letterbox::fit(320, 1136);
    const plat::ScreenPoint q = half.toReference(half.windowX(600), half.windowY(1000));
    EXPECT_FLOAT_EQ(q.x, 600);
    EXPECT_FLOAT_EQ(q.y, 1000);
}

TEST(FittingWindowSize, ShowsTheWholeCanvasWithinTheBounds) {
    struct Case {
        int boundsW, boundsH, w, h;
    };
    const Case cases[] = {
        {2560, 1440, 640, 1136},  // room enough: the reference size, never larger
        {1920, 1016, 572, 1016},  // a full-HD display less its panels
        {400, 2000, 400, 710},    // a narrow display
        {100, 100, 160, 284},     // never smaller than a quarter
        {0, 0, 640, 1136},        // no display bounds known
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        plat::frontend::fittingWindowSize(c.boundsW, c.boundsH, w, h);
        EXPECT_EQ(w, c.w) << c.boundsW << "x" << c.boundsH;
        EXPECT_EQ(h, c.h) << c.boundsW << "x" << c.boundsH;
    }
}

}  // namespace
