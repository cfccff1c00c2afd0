#include "platform/frontend/frame_pacer.h"

#include <gtest/gtest.h>

namespace {

using plat::frontend::FramePacer;

TEST(FramePacer, FramesFallDueOneStepApart) {
    FramePacer p(100.0);
    EXPECT_DOUBLE_EQ(p.untilDue(100.0), 0);  // the first frame is due at once
    p.ran(100.0, 25);
    EXPECT_NEAR(p.untilDue(100.0), 0.04, 1e-9);
    EXPECT_NEAR(p.untilDue(100.03), 0.01, 1e-9);
    // A frame that ran a little late does not push the ones after it back.
    p.ran(100.05, 25);
    EXPECT_NEAR(p.untilDue(100.05), 0.03, 1e-9);
}

TEST(FramePacer, FarBehindStartsAfreshInsteadOfRacing) {
    FramePacer p(0.0);
    p.ran(0.0, 24);
    // A stall of two seconds: the next frame is one step after now, not 48 frames in a row.
    p.ran(2.0, 24);
    EXPECT_NEAR(p.untilDue(2.0), 1.0 / 24, 1e-9);
}

TEST(FramePacer, ANonPositiveRateCountsAsTheDefault) {
    FramePacer p(0.0);
    p.ran(0.0, 0);
    EXPECT_NEAR(p.untilDue(0.0), 1.0 / 24, 1e-9);
}

}  // namespace
