#pragma once
#include "platform/core/engine.h"

namespace plat::frontend {

constexpr float kReferenceWidth = 640, kReferenceHeight = 1136;

// The reference canvas scaled to fit a window of any shape, centred, with bars on the sides
// that do not fit.
struct Letterbox {
    float scale = 1;
    float offsetX = 0, offsetY = 0;  // window pixels of the reference canvas's top left corner

    static Letterbox fit(int windowWidth, int windowHeight);

    ScreenPoint toReference(float windowX, float windowY) const {
        return {(windowX - offsetX) / scale, (windowY - offsetY) / scale};
    }
    float windowX(float referenceX) const { return offsetX + referenceX * scale; }
    float windowY(float referenceY) const { return offsetY + referenceY * scale; }
    static bool onCanvas(ScreenPoint p) { return p.x >= 0 && p.x < kReferenceWidth && p.y >= 0 && p.y < kReferenceHeight; }
};

// The size of a window that shows the whole canvas within the given bounds (a display's usable
// area), at most at the reference size.
void fittingWindowSize(int boundsWidth, int boundsHeight, int& width, int& height);

}  // namespace plat::frontend
