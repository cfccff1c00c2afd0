#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"

namespace plat::frontend {

// A rectangle on the 640 x 1136 reference canvas: origin top left, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool intersectsScreen() const { return x < 640 && y < 1136 && x + w > 0 && y + h > 0; }
    bool holds(float px, float py) const { return px >= x && px <= x + w && py >= y && py <= y + h; }
    // They share some area; touching edges do not count.
    bool overlaps(const ScreenRect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
    bool operator==(const ScreenRect&) const = default;
};

ScreenRect toScreenRect(const Box& worldBox);

// One thing to paint, in painting order.
struct DrawItem {
    enum Kind {
        Fill,          // an image without a picture: a box of its colour
        Picture,       // an image whose picture has an art file (`file`)
        Placeholder,   // an image whose picture has no art: a labelled box
        Label,         // a text
        TapZone,       // an invisible graphic (colour alpha 0): drawn only as an outline on request
        AdBanner,      // an ad stand-in's banner
        AdFullScreen,  // an ad stand-in's interstitial or video, over everything
        Particle,      // a live particle of a burst (the tap effect)
    };
    Kind kind = Fill;
    ScreenRect rect;
    Color color;        // final colour, alpha included
    std::string text;   // Label: the text; Placeholder, TapZone, ads: the label to write
    std::string path;   // Picture, Placeholder: the picture path
    std::string file;   // Picture: the art file
    int fontSize = 0;   // Label
    // What a player is shown of the thing in place of art (Fill, Placeholder, TapZone): an icon
    // with a caption under it, and a mark in the corner. Empty when the data gives none.
    std::string icon, caption, mark;
    bool tappable = false;  // its node has a button: the zone view outlines it with its name
    bool waiting = false;   // a button that takes no taps now (a step plays, not yet usable): drawn dimmed
    bool movie = false;     // AdFullScreen: a video, which closes itself at its end; a tap stops it
    std::optional<ScreenRect> clip;  // drawn only inside this (a masking ancestor's rect)
    const Node* node = nullptr;
    bool operator==(const DrawItem&) const = default;
};

// Everything the engine shows now: canvases by sorting order (equal orders in scene order), each
// canvas's active nodes in drawing order (a node, then its children; a nested canvas in its own
// turn), enabled graphics only; then the ad overlays; then the particles.
std::vector<DrawItem> collectDrawList(Engine& engine);
// Paint that hides what lies under it: a box, a picture or a full-screen ad, nearly opaque.
bool hidesWhatIsUnder(const DrawItem& d);
// Something drawn after items[i] hides the point (x, y).
bool hiddenAt(const std::vector<DrawItem>& items, size_t i, float x, float y);

// A calm colour of its own for each picture path, the same on every run.
Color placeholderColor(std::string_view path);
// What the zone view writes on a picture: the last component of the path.
std::string pictureLabel(std::string_view path);

}  // namespace plat::frontend
