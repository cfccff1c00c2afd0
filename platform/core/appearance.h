#pragma once
#include <optional>
#include <string>

#include "platform/core/fields.h"

namespace plat {

class Node;

// What a player is shown of a thing when there is no art for it: a short caption in the
// player's words, an icon (one emoji), a colour for its box, and a mark it shares with the
// things that belong with it (a clue and its lock). Internal names are never part of it.
struct Appearance {
    std::string caption;
    std::string icon;
    std::string mark;
    std::optional<Color> color;

    bool empty() const { return caption.empty() && icon.empty() && mark.empty() && !color; }
    // What `over` gives replaces what this one has.
    void overlay(const Appearance& over);
    bool operator==(const Appearance&) const = default;
};

// The fields caption, icon, mark and color, as a Look component or a look line gives them.
Appearance readAppearance(Fields& f);

// A node's appearance: its Look component, with the look of the picture its image shows now laid
// over it (a picture of the thing in another state says what it shows: "開いた引き出し").
Appearance appearanceOf(const Node& n);

// What a player is shown on n now. Mostly its appearance; a zone whose look is `below` (it stays
// on while the thing under it changes) shows the caption, icon, mark and colour of the topmost
// picture of its place that is shown under it, and its own look where none is.
Appearance shownAppearanceOf(const Node& n);

}  // namespace plat
