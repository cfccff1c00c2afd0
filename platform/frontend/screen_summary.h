#pragma once
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace plat::frontend {

// Something a tap can reach now: a node with an interactable, enabled button that a tap at its
// centre would click through hit testing.
struct Tappable {
    std::string name;
    // Which thing it is, the same each time it is shown: its scene and node path. Zones that are
    // one thing share the id of the first of them (see tappables()).
    std::string id;
    // The id of the node it lies in: the things of one view share it.
    std::string group;
    std::string picture;  // label of its picture; empty when it has none
    // What a player reads for it: the caption of its look (or of the first look among its
    // children), else its own or its children's text; empty when none.
    std::string caption;
    std::string icon, mark;  // of the same look
    // A short text drawn beneath it within its rect: what it shows now (a dial's digit).
    std::string value;
    // Where it stands among alike ones of its view that show a value (a lock's wheels): "左から2番目",
    // with the row where they stand in rows ("上から1行目 左から2番目"); empty otherwise. Said from
    // the left, as "1桁目" reads as the ones digit to some players.
    std::string place;
    ScreenPoint centre;
    bool labelled = false;  // its caption is a text drawn on it (a label), not its look's
    bool ad = false;        // the tap catcher of a full-screen ad
    bool operator==(const Tappable& o) const {
        return name == o.name && id == o.id && group == o.group && picture == o.picture && caption == o.caption &&
               icon == o.icon && mark == o.mark && value == o.value && place == o.place && centre.x == o.centre.x &&
               centre.y == o.centre.y && ad == o.ad;
    }
};

// What the screen shows, in words.
struct ScreenSummary {
    std::vector<std::string> scenes;     // loaded scenes by name, the persistent one left out
    // Texts in drawing order, those under an opaque picture left out; a view's first text (its
    // title) with the view's mark.
    std::vector<std::string> texts;
    // Captions of the pictures in sight that are not tap targets nor inside one, in drawing order,
    // each with its mark where it has one.
    std::vector<std::string> pictures;
    std::vector<std::string> pictureViews;  // the id of the node each picture lies in, in their order
    std::vector<std::string> ads;        // ad overlays, bottom first
    std::vector<Tappable> tappables;     // in reading order: top to bottom, left to right
    bool operator==(const ScreenSummary&) const = default;
};

ScreenSummary summarise(Engine& engine);
std::vector<std::string> loadedSceneNames(Engine& engine);
// What can be tapped, one entry per thing: a zone that sits beside another of the same look
// and is named after it (透明_x_2 beside 透明_x) is a second zone of that thing, and is told
// with it; the tap goes to the first of its zones that a tap reaches now.
std::vector<Tappable> tappables(Engine& engine);

// "a b c" from a list of names.
std::string joinNames(const std::vector<std::string>& names);
// "words 〔mark〕", the mark left out where there is none or the words carry it ("錠【茶】").
std::string withMark(const std::string& words, const std::string& mark);

}  // namespace plat::frontend
