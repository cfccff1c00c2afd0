#include "platform/core/ui.h"

#include "platform/core/component_registry.h"

namespace plat {

void Graphic::configure(Fields& f) {
    color = f.color("color", color);
    setEnabled(f.boolean("enabled", enabled()));
    // Pictures take no taps unless the data says so; a graphic that carries a button does.
    raycastTarget = f.boolean("raycast", node().getComponent<Button>() != nullptr);
}

void Image::configure(Fields& f) {
    const std::string_view path = f.view("picture");
    if (!path.empty()) sprite = Resources::current().loadNamed(path);
    Graphic::configure(f);
}

void Text::configure(Fields& f) {
    text = f.str("text");
    fontSize = f.integer("size", fontSize);
    Graphic::configure(f);
}

void Button::configure(Fields& f) { interactable = f.boolean("interactable", true); }

void Button::click() {
    // A listener may replace the list (a handler installing another handler); run a copy.
    auto copy = listeners_;
    for (auto& l : copy) l();
}

void Canvas::configure(Fields& f) { sortingOrder = f.integer("sorting", 0); }

void registerUiComponents() {
    auto& r = ComponentRegistry::instance();
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Camera>("Camera");
    r.add<Look>("Look");
    r.add<Mask>("Mask");
    r.add<Canvas>("Canvas");
}

}  // namespace plat
