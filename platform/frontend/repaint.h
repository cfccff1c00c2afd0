#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/frontend/draw_list.h"

namespace plat::frontend {

// A hash of everything the drawing list is made from, far cheaper to gather than the list: the
// tree's version (its shape and names), each active node's rect, each of its components' kind and enabled flag,
// and what a graphic, look, canvas or particle burst gives; the looks of pictures; the ad
// overlays. What would change the drawing list changes it.
std::uint64_t screenFingerprint(Engine& engine);

// Whether a window has to paint and present a frame: only when what it would draw differs from
// what it shows, or what it shows was lost. An unchanged screen is neither painted nor
// presented again, so a window left alone costs next to nothing.
class Repaint {
public:
    // True when the engine's drawing list differs from the list shown, or the picture shown was
    // lost; the engine's list is then the list shown.
    bool needed(Engine& engine);
    // The window was exposed or resized, or paints differently (the zone view): paint next frame.
    void lost() { lost_ = true; }
    const std::vector<DrawItem>& shown() const { return shown_; }

private:
    std::vector<DrawItem> shown_;
    std::uint64_t fingerprint_ = 0;
    bool lost_ = true;
};

}  // namespace plat::frontend
