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

// The look a player sees for a tap target: its own, else the first one shown among its children
// (an item cell shows its item's).
Appearance lookOf(const Node& n) {
    Appearance a = appearanceOf(n);
    if (!a.caption.empty() || !a.icon.empty()) return a;
    for (const auto& child : n.children()) {
        if (!child->activeSelf()) continue;
        const Image* image = child->getComponent<Image>();
        if (image && !image->enabled()) continue;
        Appearance c = lookOf(*child);
        if (!c.caption.empty() || !c.icon.empty()) {
            if (c.mark.empty()) c.mark = a.mark;
            return c;
        }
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
            Tappable t{n.name(), "", look.caption.empty() ? captionOf(n) : look.caption, look.icon, look.mark, centre};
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

ScreenSummary summarise(Engine& engine) {
    ScreenSummary s;
    s.scenes = loadedSceneNames(engine);
    for (const auto& item : collectDrawList(engine)) {
        if (item.kind == DrawItem::Label && item.rect.intersectsScreen()) s.texts.push_back(oneLine(item.text));
        if (item.kind == DrawItem::AdBanner) s.ads.push_back("banner: " + item.text);
        if (item.kind == DrawItem::AdFullScreen) s.ads.push_back("full screen: " + item.text);
    }
    s.tappables = tappables(engine);
    return s;
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

}  // namespace plat::frontend
