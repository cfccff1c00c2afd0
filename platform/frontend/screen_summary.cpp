#include "platform/frontend/screen_summary.h"

#include <algorithm>

#include "platform/core/ui.h"
#include "platform/frontend/draw_list.h"

namespace plat::frontend {
namespace {

std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += " / ";
        else if (c != '\r') out += c;
    }
    return out;
}

std::string captionOf(const Node& n) {
    std::vector<Text*> texts;
    n.getComponentsInChildren(texts);
    for (const Text* t : texts)
        if (t->enabled() && t->color.a > 0 && !t->text.empty()) return oneLine(t->text);
    return "";
}

// The look a player sees for a tap target: its own caption and icon, else those of what is shown
// on top inside it (an item cell shows its item's, or its empty frame's); a mark from inside too
// where it has none (the selected cell's frame).
Appearance lookOf(const Node& n) {
    Appearance a = appearanceOf(n);
    bool named = !a.caption.empty() || !a.icon.empty();
    const auto& children = n.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const Node& child = **it;
        if (!child.activeSelf()) continue;
        const Image* image = child.getComponent<Image>();
        if (image && !image->enabled()) continue;
        const Appearance c = lookOf(child);
        if (!named && (!c.caption.empty() || !c.icon.empty())) {
            a.caption = c.caption;
            a.icon = c.icon;
            named = true;
        }
        if (a.mark.empty()) a.mark = c.mark;
    }
    return a;
}

}  // namespace

std::vector<std::string> loadedSceneNames(Engine& engine) {
    std::vector<std::string> out;
    for (const auto& s : engine.scenes().scenes())
        if (!s->persistent()) out.push_back(s->name());
    return out;
}

std::vector<Tappable> tappables(Engine& engine) {
    std::vector<Tappable> out;
    engine.scenes().forEachNode(
        [&](Node& n) {
            Button* b = n.getComponent<Button>();
            if (!b || !b->enabled() || !b->interactable || !n.activeInHierarchy()) return;
            const ScreenRect r = toScreenRect(n.worldBox());
            const ScreenPoint centre{r.cx(), r.cy()};
            if (engine.hitTest(centre).button != b) return;
            const Appearance look = lookOf(n);
            Tappable t{n.name(), "", look.caption.empty() ? captionOf(n) : look.caption, look.icon, look.mark, "", centre,
                       look.caption.empty()};
            if (auto* image = n.getComponent<Image>(); image && image->sprite) t.picture = pictureLabel(image->sprite->path);
            out.push_back(std::move(t));
        },
        false);
    std::stable_sort(out.begin(), out.end(), [](const Tappable& a, const Tappable& b) {
        if (a.centre.y != b.centre.y) return a.centre.y < b.centre.y;
        return a.centre.x < b.centre.x;
    });
    return out;
}

namespace {

bool holds(const ScreenRect& r, float x, float y) { return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h; }

// Something painted later over the middle of a text, opaque enough to hide it: the close-up
// over a room, a full-screen ad. `solids` are the indices of such paint on screen, in order.
bool covered(const std::vector<DrawItem>& items, const std::vector<size_t>& solids, size_t label) {
    const float x = items[label].rect.cx(), y = items[label].rect.cy();
    for (auto it = std::upper_bound(solids.begin(), solids.end(), label); it != solids.end(); ++it)
        if (holds(items[*it].rect, x, y)) return true;
    return false;
}

size_t codePoints(const std::string& s) {
    return static_cast<size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The tappable whose zone lies over a text: drawn after it, its rect holding the text's centre;
// the topmost such one. Null when there is none. `zones` are the indices of tap targets' paint
// on screen, in order.
Tappable* zoneOver(std::vector<Tappable>& tappables, const std::vector<DrawItem>& items,
                   const std::vector<size_t>& zones, size_t label) {
    const float x = items[label].rect.cx(), y = items[label].rect.cy();
    Tappable* found = nullptr;
    for (auto it = std::upper_bound(zones.begin(), zones.end(), label); it != zones.end(); ++it) {
        const DrawItem& z = items[*it];
        if (!holds(z.rect, x, y)) continue;
        for (auto& t : tappables)
            if (t.name == z.node->name() && t.centre.x == z.rect.cx() && t.centre.y == z.rect.cy()) found = &t;
    }
    return found;
}

}  // namespace

ScreenSummary summarise(Engine& engine) {
    ScreenSummary s;
    s.scenes = loadedSceneNames(engine);
    s.tappables = tappables(engine);
    const std::vector<DrawItem> items = collectDrawList(engine);
    std::vector<size_t> solids, zones;
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& o = items[i];
        if (!o.rect.intersectsScreen()) continue;
        const bool solid = o.kind == DrawItem::Fill || o.kind == DrawItem::Placeholder || o.kind == DrawItem::Picture ||
                           o.kind == DrawItem::AdFullScreen;
        if (solid && o.color.a >= 0.85f) solids.push_back(i);
        if (o.tappable && o.node) zones.push_back(i);
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.kind == DrawItem::Label && item.rect.intersectsScreen() && !covered(items, solids, i)) {
            // What a zone lies over is what it is about: a short text (a dial's digit) is its
            // value, a longer one its caption when it has none (a riddle's picture).
            constexpr size_t kShort = 8;
            const std::string text = oneLine(item.text);
            Tappable* zone = zoneOver(s.tappables, items, zones, i);
            if (zone && codePoints(text) <= kShort && zone->value.empty()) zone->value = text;
            else if (zone && codePoints(text) > kShort && zone->caption.empty()) zone->caption = text;
            else s.texts.push_back(text);
        }
        if (item.kind == DrawItem::AdBanner) s.ads.push_back("banner: " + item.text);
        if (item.kind == DrawItem::AdFullScreen) s.ads.push_back("full screen: " + item.text);
    }
    // A button's own label is told with the button, not again among the texts.
    std::erase_if(s.texts, [&](const std::string& t) {
        return std::any_of(s.tappables.begin(), s.tappables.end(),
                           [&](const Tappable& b) { return b.labelled && b.caption == t; });
    });
    return s;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

}  // namespace plat::frontend
