#pragma once
#include <string>
#include <vector>

#include "platform/frontend/draw_list.h"
#include "platform/frontend/letterbox.h"
#include "platform/sdl/text_cache.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_FRect;

namespace plat::sdl {

class PictureCache;

// Paints a drawing list through the letterbox: pictures; boxes of their look's colour with its
// icon, caption and mark where there is no art; texts, ad overlays, particles. Internal names
// only in the zone view, which outlines every tap target with its name.
class Painter {
public:
    Painter(SDL_Renderer* renderer, PictureCache& pictures, TextCache& texts)
        : renderer_(renderer), pictures_(pictures), texts_(texts) {}

    void paint(const std::vector<frontend::DrawItem>& items, const frontend::Letterbox& box, bool showZones);
    // The words of the sounds just played, on their band over what `paint` drew.
    void subtitle(const std::string& words, const frontend::ScreenRect& band);

    // Where a thing's look goes in its box, in reference points: the icon, the caption fitted to
    // its place under or beside the icon, the mark in its badge.
    struct LookLayout {
        frontend::ScreenRect icon;  // no width: no icon
        frontend::ScreenRect captionBox;
        TextCache::Rendered caption;
        frontend::ScreenRect badge;  // no width: no mark
        TextCache::Rendered mark;
        Color ink;
        float alpha = 1;
    };
    LookLayout lookLayout(const frontend::DrawItem& item, const frontend::Letterbox& box);

private:
    // The smallest text in reference points: a caption smaller than this is not read.
    static constexpr float kSmallestText = 10;
    void fill(const frontend::ScreenRect& r, Color c);
    void outline(const frontend::ScreenRect& r, Color c, float thickness);
    // A rendered text in r: centred, or from its top left corner and cut to r.
    void draw(const TextCache::Rendered& t, const frontend::ScreenRect& r, Color c, bool centred);
    // Both layers of a rendered text at dst (window pixels): its own colours, then its ink tinted.
    void layers(const TextCache::Rendered& t, const SDL_Rect* src, const SDL_FRect& dst, Color ink);
    // A text at a size in reference points, wrapped at r's width or on one line.
    void text(const std::string& s, const frontend::ScreenRect& r, Color c, float size, bool centred, bool wrap,
              bool label = false);
    // A text laid out to fit a box of reference points: smaller, then on more lines, as fitText.
    TextCache::Rendered fitted(const std::string& s, float w, float h, float size, int maxLines, bool shrinkFirst,
                               bool darkGround, float smallest = kSmallestText);
    // A scene's text, wrapped in its box.
    void label(const frontend::DrawItem& item);
    void disc(const frontend::ScreenRect& r, Color c);
    void placeholder(const frontend::DrawItem& item, bool showZones);
    // The icon with the caption under it and the mark in the corner, in the item's box.
    void look(const frontend::DrawItem& item);
    // An emoji scaled to fit r, centred (a glyph the emoji font lacks in ink); false when it
    // could not be drawn.
    bool icon(const std::string& emoji, const frontend::ScreenRect& r, float alpha, Color ink);
    // The zone view: the outline of a tap target with its name.
    void zone(const frontend::DrawItem& item);
    // Reference points of a rendered size in window pixels.
    float points(int pixels) const { return static_cast<float>(pixels) / box_.scale; }

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    TextCache& texts_;
    frontend::Letterbox box_;
};

}  // namespace plat::sdl
