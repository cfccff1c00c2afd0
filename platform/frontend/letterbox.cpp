/*
 * Fits the 640 by 1136 canvas into a window at one scale for both axes, and picks a window size
 * from a display's bounds.
 */
#include "platform/frontend/letterbox.h"

#include <algorithm>
#include <cmath>

namespace plat::frontend {

Letterbox Letterbox::fit(int w, int h) {
    Letterbox b;
    if (w <= 0 || h <= 0) return b;
    // The tighter axis wins: 1280 by 1136 gives min(2, 1) = 1, leaving offsetX 320 and offsetY 0.
    b.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    b.offsetX = (w - kReferenceWidth * b.scale) / 2;
    b.offsetY = (h - kReferenceHeight * b.scale) / 2;
    return b;
}

void fittingWindowSize(int boundsWidth, int boundsHeight, int& width, int& height) {
    float scale = 1;
    if (boundsWidth > 0 && boundsHeight > 0)
        scale = std::min({1.f, boundsWidth / kReferenceWidth, boundsHeight / kReferenceHeight});
    // Never so small that texts cannot be read.
    scale = std::max(scale, 0.25f);
    width = static_cast<int>(std::lround(kReferenceWidth * scale));
    height = static_cast<int>(std::lround(kReferenceHeight * scale));
}

}  // namespace plat::frontend
