/*
 * Turns the engine's current scene into a flat list of things to paint, in painting order. Active
 * canvases are sorted first, then each tree is walked depth first with boxes and mask clips handed
 * down, and each enabled graphic is sorted into a kind by its alpha, text, picture and art file.
 * Ad overlays and then particles are appended, so they lie over the scene. The order of the list
 * carries meaning, as the hiding test looks at later items only.
 */
#include "platform/frontend/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ads/network.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"
#include "platform/fx/particle_burst.h"

namespace plat::frontend {
namespace {

std::vector<Node*> canvasesInPaintOrder(Engine& engine) {
    std::vector<std::pair<int, Node*>> found;
    engine.scenes().forEachNode(
        [&](Node& n) {
            // Nested canvases are gathered here too, which is what lets addTree skip them without
            // losing them.
            if (auto* c = n.getComponent<Canvas>(); c && n.activeInHierarchy() && !n.inParkedPanel())
                found.push_back({c->sortingOrder, &n});
        },
        false);
    // The reverse of hit testing's order: lowest sorting order first, equals in scene order.
    std::stable_sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<Node*> out;
    for (auto& f : found) out.push_back(f.second);
    return out;
}

void addGraphics(const Node& n, const Box& box, const std::optional<ScreenRect>& clip, std::vector<DrawItem>& out) {
    // The look goes with the node's first image: one icon and caption per thing.
    bool lookPlaced = false;
    const Button* button = n.getComponent<Button>();
    const bool tappable = button != nullptr;
    const bool waiting = button && (!button->enabled() || !button->interactable);
    for (const auto& c : n.components()) {
        auto* g = c->as<Graphic>();
        if (!g || !g->enabled()) continue;
        DrawItem item;
        item.rect = toScreenRect(box);
        item.node = &n;
        item.color = g->color;
        item.tappable = tappable;
        item.waiting = waiting;
        item.clip = clip;
        Appearance look;
        // Only an enabled image uses up the look: a text or a disabled image before it leaves the
        // look for the next image.
        if (!lookPlaced && g->as<Image>()) {
            look = shownAppearanceOf(n);
            lookPlaced = true;
            item.icon = look.icon;
            item.caption = look.caption;
            item.mark = look.mark;
        }
        // Tested before text and picture, so a fully transparent graphic of either sort becomes a
        // zone labelled with its node's name.
        if (g->color.a <= 0) {
            item.kind = DrawItem::TapZone;
            item.text = n.name();
            out.push_back(std::move(item));
            continue;
        }
        if (auto* text = g->as<Text>()) {
            if (text->text.empty()) continue;
            item.kind = DrawItem::Label;
            item.text = text->text;
            item.fontSize = text->fontSize;
        } else if (auto* image = g->as<Image>(); image && image->sprite) {
            item.path = image->sprite->path;
            if (auto file = Resources::current().artFile(item.path)) {
                item.kind = DrawItem::Picture;
                item.file = *file;
            } else {
                item.kind = DrawItem::Placeholder;
                const Color base = look.color.value_or(placeholderColor(item.path));
                // The graphic's colour tints the box channel by channel: a base of 0.5 under a
                // tint of 0.5 gives 0.25.
                item.color = {base.r * g->color.r, base.g * g->color.g, base.b * g->color.b, base.a * g->color.a};
                item.text = pictureLabel(item.path);
            }
        } else {
            item.kind = DrawItem::Fill;
            // Here the look's colour replaces the graphic's own instead of being tinted by it;
            // only the alphas multiply, so a faded image stays faded.
            if (look.color) item.color = {look.color->r, look.color->g, look.color->b, look.color->a * g->color.a};
        }
        out.push_back(std::move(item));
    }
}

// Rectangles that lie apart give zero size, not a negative one: spans 0 to 10 and 20 to 30 give x
// 20, width 0.
ScreenRect intersection(const ScreenRect& a, const ScreenRect& b) {
    const float x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const float r = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {x, y, std::max(0.f, r - x), std::max(0.f, bottom - y)};
}

// Boxes are worked out on the way down, once per node.
void addTree(const Node& n, const Box& box, std::optional<ScreenRect> clip, std::vector<DrawItem>& out) {
    // The node's own flag is enough: the walk starts at a canvas active in the hierarchy and stops
    // at the first inactive node.
    if (!n.activeSelf() || n.parkedPanel(box)) return;
    if (n.getComponent<Mask>()) {
        const ScreenRect own = toScreenRect(box);
        // Nested masks narrow the clip. It is set before addGraphics, so it also bounds the
        // masking node's own graphics, and being passed by value it never reaches siblings.
        clip = clip ? intersection(*clip, own) : own;
    }
    addGraphics(n, box, clip, out);
    for (const auto& child : n.children()) {
        if (child->getComponent<Canvas>()) continue;  // painted in its own turn
        addTree(*child, child->boxIn(box), clip, out);
    }
}

void addOverlays(Engine& engine, std::vector<DrawItem>& out) {
    auto* network = engine.service<ads::Network>();
    // The ad service is optional; without one there are no overlays.
    if (!network) return;
    for (const auto& o : network->overlays()) {
        DrawItem item;
        item.kind = o.fullScreen ? DrawItem::AdFullScreen : DrawItem::AdBanner;
        item.movie = o.fullScreen && o.type == "movie";
        item.rect = o.fullScreen ? ScreenRect{0, 0, 640, 1136} : ScreenRect{o.x, o.y, o.w, o.h};
        item.color = o.fullScreen ? Color{0.08f, 0.08f, 0.1f, 1} : Color{0.93f, 0.9f, 0.8f, 1};
        item.text = o.label.empty() ? o.provider + " " + o.type : o.label;
        out.push_back(std::move(item));
    }
}

void addParticles(Engine& engine, std::vector<DrawItem>& out) {
    const double now = engine.time();
    engine.scenes().forEachNode(
        [&](Node& n) {
            // The kind bits rule out nodes without particles before their components are walked.
            if (!(n.componentKinds() & kKindParticles) || !n.activeInHierarchy() || n.inParkedPanel()) return;
            for (const auto& c : n.components()) {
                auto* burst = c->as<ParticleBurst>();
                if (!burst || !burst->enabled()) continue;
                for (const auto& p : burst->particles()) {
                    const ScreenPoint at = Engine::toScreen(p.position.x, p.position.y);
                    // A lifetime of zero or less counts as fully aged, which avoids dividing by
                    // zero.
                    const double age = p.lifetime > 0 ? (now - p.born) / p.lifetime : 1;
                    const float fade = static_cast<float>(std::clamp(1.0 - age, 0.0, 1.0));
                    DrawItem item;
                    item.kind = DrawItem::Particle;
                    // A particle grows a little as it fades, like a ripple.
                    const float size = burst->size * (1.f + 0.5f * (1.f - fade));
                    item.rect = {at.x - size / 2, at.y - size / 2, size, size};
                    item.color = burst->color;
                    // Alpha falls to a quarter, not to nothing. Halfway through life fade is 0.5,
                    // so a burst of size 40 draws at 50 with 0.625 of its alpha.
                    item.color.a *= 0.25f + 0.75f * fade;
                    item.node = &n;
                    out.push_back(std::move(item));
                }
            }
        },
        false);
}

// One channel of the usual HSL to RGB conversion. A single wrap is enough because callers pass a
// hue from 0 up to 1, shifted by at most a third.
float hueToChannel(float p, float q, float t) {
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.f / 6) return p + (q - p) * 6 * t;
    if (t < 1.f / 2) return q;
    if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
    return p;
}

}  // namespace

// World boxes have their origin at the screen's centre with y up, so the top edge is flipped. Left
// -100, bottom -50, size 200 by 100 gives x 220, y 518.
ScreenRect toScreenRect(const Box& b) { return {b.left + 320.f, 568.f - (b.bottom + b.height), b.width, b.height}; }

std::vector<DrawItem> collectDrawList(Engine& engine) {
    std::vector<DrawItem> out;
    // Each canvas starts with no clip, so a nested one is not bound by masks above it.
    for (Node* canvas : canvasesInPaintOrder(engine)) addTree(*canvas, canvas->worldBox(), std::nullopt, out);
    addOverlays(engine, out);
    addParticles(engine, out);
    return out;
}

bool hidesWhatIsUnder(const DrawItem& d) {
    const bool paint = d.kind == DrawItem::Fill || d.kind == DrawItem::Placeholder || d.kind == DrawItem::Picture ||
                       d.kind == DrawItem::AdFullScreen;
    return paint && d.color.a >= 0.85f;
}

bool hiddenAt(const std::vector<DrawItem>& items, size_t i, float x, float y) {
    for (size_t j = i + 1; j < items.size(); ++j)
        if (hidesWhatIsUnder(items[j]) && items[j].rect.holds(x, y)) return true;
    return false;
}

Color placeholderColor(std::string_view path) {
    // FNV-1a of the path picks the hue; saturation and lightness stay low-key.
    std::uint32_t h = 2166136261u;
    // Unsigned, so that bytes above 127 in non-ASCII paths hash alike whether or not plain char is
    // signed.
    for (unsigned char ch : path) {
        h ^= ch;
        h *= 16777619u;
    }
    const float hue = static_cast<float>(h % 360) / 360.f;
    const float s = 0.35f, l = 0.62f;
    // This form of q holds for a lightness of at least 0.5. Here q is 0.753 and p 0.487, and every
    // channel falls between them.
    const float q = l + s - l * s;
    const float p = 2 * l - q;
    return {hueToChannel(p, q, hue + 1.f / 3), hueToChannel(p, q, hue), hueToChannel(p, q, hue - 1.f / 3), 1};
}

// Trailing slashes are dropped first, so "Images/close/" gives "close"; a path without a slash is
// returned whole.
std::string pictureLabel(std::string_view path) {
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace plat::frontend
