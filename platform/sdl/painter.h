#pragma once
#include <vector>

#include "platform/frontend/draw_list.h"
#include "platform/frontend/letterbox.h"

struct SDL_Renderer;

namespace plat::sdl {

class PictureCache;
class TextCache;

// Paints a drawing list through the letterbox: pictures, labelled placeholder boxes, texts, ad
// overlays, particles; tap zones as outlines with their names when asked.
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
    void placeholder(const frontend::DrawItem& item);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextCache& texts_;
    frontend::Letterbox box_;
};

}  // namespace plat::sdl
