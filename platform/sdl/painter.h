#pragma once
#include <vector>

#include "platform/frontend/draw_list.h"
#include "platform/frontend/letterbox.h"

struct SDL_Renderer;

namespace plat::sdl {

class PictureCache;
class TextCache;

// Paints a drawing list through the letterbox: pictures; boxes of their look's colour with its
// icon, caption and mark where there is no art; texts, ad overlays, particles. Internal names
// only in the zone view, which outlines every tap target with its name.
class Painter {
public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
        : renderer_(renderer), pictures_(pictures), texts_(texts) {}

    void paint(const std::vector<frontend::DrawItem>& items, const frontend::Letterbox& box, bool showZones);

private:
    void fill(const frontend::ScreenRect& r, Color c);
    void outline(const frontend::ScreenRect& r, Color c, float thickness);
    // A text centred in r (or at its top left corner), at a size in reference points.
    void text(const std::string& s, const frontend::ScreenRect& r, Color c, float size, bool centred, bool wrap,
              bool label = false);
    void disc(const frontend::ScreenRect& r, Color c);
    void placeholder(const frontend::DrawItem& item, bool showZones);
    // The icon with the caption under it and the mark in the corner, in the item's box.
    void look(const frontend::DrawItem& item);
    // An emoji scaled to fit r, centred; false when it could not be drawn.
    bool icon(const std::string& emoji, const frontend::ScreenRect& r, float alpha);
    // The zone view: the outline of a tap target with its name.
    void zone(const frontend::DrawItem& item);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextCache& texts_;
    frontend::Letterbox box_;
};

}  // namespace plat::sdl
