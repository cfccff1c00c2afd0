#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace plat::frontend {

// Something a tap can reach now: a node with an interactable, enabled button that a tap at its
// centre would click through hit testing.
struct Tappable {
    std::string name;
    std::string picture;  // label of its picture; empty when it has none
    // What a player reads for it: the caption of its look (or of the first look among its
    // children), else its own or its children's text; empty when none.
    std::string caption;
    std::string icon, mark;  // of the same look
    // A short text drawn beneath it within its rect: what it shows now (a dial's digit).
    std::string value;
    ScreenPoint centre;
    bool labelled = false;  // its caption is a text drawn on it (a label), not its look's
    bool operator==(const Tappable& o) const {
        return name == o.name && picture == o.picture && caption == o.caption && icon == o.icon && mark == o.mark &&
               value == o.value && centre.x == o.centre.x && centre.y == o.centre.y;
    }
};

// What the screen shows, in words.
struct ScreenSummary {
    std::vector<std::string> scenes;     // loaded scenes by name, the persistent one left out
    std::vector<std::string> texts;      // texts in drawing order, those under an opaque picture left out
    std::vector<std::string> ads;        // ad overlays, bottom first
    std::vector<Tappable> tappables;     // in reading order: top to bottom, left to right
    bool operator==(const ScreenSummary&) const = default;
};

ScreenSummary summarise(Engine& engine);
std::vector<std::string> loadedSceneNames(Engine& engine);
std::vector<Tappable> tappables(Engine& engine);

// "a b c" from a list of names.
std::string joinNames(const std::vector<std::string>& names);

}  // namespace plat::frontend
