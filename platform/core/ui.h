#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/appearance.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"

namespace plat {

// Something drawn: an image or a text. Disabled graphics are not drawn and take no taps;
// with raycastTarget off they are drawn but take no taps.
class Graphic : public Component {
public:
    using KindOwner = Graphic;
    static constexpr unsigned kKind = kKindGraphic;
    Graphic() { addKind(kKind); }
    Color color;
    bool raycastTarget = true;
    void configure(Fields& f) override;
};

class Image : public Graphic {
public:
    using KindOwner = Image;
    static constexpr unsigned kKind = kKindImage;
    Image() { addKind(kKind); }
    std::optional<Sprite> sprite;
    void configure(Fields& f) override;
};

class Text : public Graphic {
public:
    using KindOwner = Text;
    static constexpr unsigned kKind = kKindText;
    Text() { addKind(kKind); }
    std::string text;
    int fontSize = 28;
    void configure(Fields& f) override;
};

class Button : public Component {
public:
    using KindOwner = Button;
    static constexpr unsigned kKind = kKindButton;
    Button() { addKind(kKind); }
    bool interactable = true;
    // Listeners that code added; scene data adds none.
    void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
    void removeAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void click();
    void configure(Fields& f) override;

private:
    std::vector<std::function<void()>> listeners_;
};

// How a thing looks to a player where there is no art: caption, icon, mark, colour.
class Look : public Component {
public:
    using KindOwner = Look;
    static constexpr unsigned kKind = kKindLook;
    Look() { addKind(kKind); }
    Appearance appearance;
    // A zone that shows the picture under it, where one is shown, instead of its own look.
    bool below = false;
    void configure(Fields& f) override {
        appearance = readAppearance(f);
        below = f.boolean("below", false);
    }
};

// Its node's rect is a window onto its children: they are drawn and take taps only inside it (a
// strip of item cells that slides a page at a time).
class Mask : public Component {
public:
    using KindOwner = Mask;
    static constexpr unsigned kKind = kKindMask;
    Mask() { addKind(kKind); }
};

class Camera : public Component {};

class Canvas : public Component {
public:
    using KindOwner = Canvas;
    static constexpr unsigned kKind = kKindCanvas;
    Canvas() { addKind(kKind); }
    int sortingOrder = 0;
    Weak<Camera> camera;
    void configure(Fields& f) override;
};

void registerUiComponents();

}  // namespace plat
