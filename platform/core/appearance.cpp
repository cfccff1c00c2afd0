#include "platform/core/appearance.h"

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

}  // namespace plat
