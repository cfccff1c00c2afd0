/*
 * Works out the caption, icon, mark and colour that stand for a node. The node's Look is the base,
 * and the look Resources gives for its image's sprite path is laid over it field by field.
 * shownAppearanceOf starts from that result and, when the look has `below` set, borrows from an
 * earlier sibling in exactly the same place.
 */
#include "platform/core/appearance.h"

#include <optional>

#include "platform/core/resources.h"
#include "platform/core/ui.h"

namespace plat {

void Appearance::overlay(const Appearance& over) {
    if (!over.caption.empty()) caption = over.caption;
    if (!over.icon.empty()) icon = over.icon;
    if (!over.mark.empty()) mark = over.mark;
    if (over.color) color = over.color;
}

Appearance readAppearance(Fields& f) {
    Appearance a;
    a.caption = f.str("caption");
    a.icon = f.str("icon");
    a.mark = f.str("mark");
    // Asking first keeps an absent colour unset, so overlay leaves the colour beneath alone.
    if (f.has("color")) a.color = f.color("color", Color{});
    return a;
}

Appearance appearanceOf(const Node& n) {
    Appearance a;
    if (const Look* look = n.getComponent<Look>()) a = look->appearance;
    if (const Image* image = n.getComponent<Image>(); image && image->sprite)
        if (const Appearance* p = Resources::current().look(image->sprite->path)) a.overlay(*p);
    return a;
}

namespace {

bool samePlace(const Box& a, const Box& b) {
    return a.left == b.left && a.bottom == b.bottom && a.width == b.width && a.height == b.height;
}

// A picture of the place that is drawn now (its caption is looked at by the caller).
bool shownUnder(const Node& picture, const Box& place) {
    if (!picture.activeSelf() || picture.getComponent<Button>()) return false;
    const Image* image = picture.getComponent<Image>();
    if (!image || !image->enabled() || !image->sprite || image->color.a <= 0) return false;
    return samePlace(picture.worldBox(), place);
}

}  // namespace

Appearance shownAppearanceOf(const Node& n) {
    Appearance a = appearanceOf(n);
    const Look* look = n.getComponent<Look>();
    const Node* parent = n.parent();
    if (!look || !look->below || !parent) return a;
    const Box place = n.worldBox();
    std::optional<Appearance> under;
    for (const auto& sibling : parent->children()) {
        // Siblings from n onward are not under it; each earlier match replaces the one before, so
        // the nearest wins.
        if (sibling.get() == &n) break;
        if (!shownUnder(*sibling, place)) continue;
        if (Appearance s = appearanceOf(*sibling); !s.caption.empty()) under = std::move(s);
    }
    if (!under) return a;
    const Appearance& p = *under;
    // These three are taken even when empty, so n's own icon never stands beside another thing's
    // caption; an unset colour keeps n's.
    a.caption = p.caption;
    a.icon = p.icon;
    a.mark = p.mark;
    if (p.color) a.color = p.color;
    return a;
}

}  // namespace plat
