/*
 * Decides whether a frame must be painted, in two stages of rising cost. screenFingerprint walks
 * the scenes, their nodes and components, then the ad overlays, and folds what it finds into one
 * 64-bit hash. Repaint::needed builds the drawing list only when that hash has changed or the
 * picture was lost, and asks for paint when the list differs or the picture was lost. The hash
 * covers a chosen set of fields, so a new field that affects drawing has to be added here as well,
 * or its change goes unpainted.
 */
#include "platform/frontend/repaint.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "platform/ads/network.h"
#include "platform/core/resources.h"
#include "platform/core/ui.h"
#include "platform/fx/particle_burst.h"

namespace plat::frontend {
namespace {

struct Hash {
    std::uint64_t value = 0x9e3779b97f4a7c15ull;
    void add(std::uint64_t v) {
        // Rotating before the xor makes order count: the same values added in another order
        // generally give a different result.
        value = (std::rotl(value, 5) ^ v) * 0x100000001b3ull;
    }
    void add(const void* p) { add(reinterpret_cast<std::uintptr_t>(p)); }
    void add(float f) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(f))); }
    void add(bool b) { add(static_cast<std::uint64_t>(b)); }
    // Word by word: the texts of a screen are short, and this runs over all of them every frame.
    void add(std::string_view s) {
        // The length goes first because the tail is padded with zeros: without it "a" and "a"
        // followed by a zero byte would hash alike.
        add(static_cast<std::uint64_t>(s.size()));
        size_t i = 0;
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            add(w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, s.data() + i, s.size() - i);
        add(tail);
    }
    void add(const Color& c) {
        add(c.r);
        add(c.g);
        add(c.b);
        add(c.a);
    }
    void add(const Appearance& a) {
        add(a.caption);
        add(a.icon);
        add(a.mark);
        add(a.color.has_value());
        if (a.color) add(*a.color);
    }
};

void addComponent(const Component& c, double now, Hash& h) {
    h.add(&c);
    h.add(static_cast<std::uint64_t>(c.kinds()));
    h.add(c.enabled());
    if (const auto* g = c.as<Graphic>()) {
        h.add(g->color);
        if (const auto* text = c.as<Text>()) {
            h.add(std::string_view(text->text));
            h.add(static_cast<std::uint64_t>(text->fontSize));
        } else if (const auto* image = c.as<Image>()) {
            h.add(image->sprite.has_value());
            if (image->sprite) h.add(std::string_view(image->sprite->path));
        }
    } else if (const auto* canvas = c.as<Canvas>()) {
        h.add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(canvas->sortingOrder)));
    } else if (const auto* burst = c.as<ParticleBurst>()) {
        // Live particles fade and grow with the frame time.
        h.add(static_cast<std::uint64_t>(burst->particles().size()));
        if (!burst->particles().empty()) {
            // As time advances the hash changes with it while particles live; with none left the
            // time is omitted and the screen can settle.
            h.add(std::bit_cast<std::uint64_t>(now));
            h.add(burst->size);
            h.add(burst->color);
        }
    } else if (const auto* look = c.as<Look>()) {
        h.add(look->appearance);
    } else if (const auto* button = c.as<Button>()) {
        h.add(button->interactable);
    }
}

// What lies on a view panel waiting off screen is not shown, so only the panel's place counts
// there: a parked stage's views are most of its tree, and this runs every frame.
void addTree(const Node& n, const Box& box, double now, Hash& h) {
    h.add(&n);
    h.add(n.activeSelf());
    // The flag is already in the hash, so switching the node on or off still shows, while rects
    // and components below an inactive node stay out.
    if (!n.activeSelf()) return;
    h.add(n.rect.x);
    h.add(n.rect.y);
    h.add(n.rect.w);
    h.add(n.rect.h);
    h.add(n.rect.stretch);
    if (n.parkedPanel(box)) return;
    for (const auto& c : n.components()) addComponent(*c, now, h);
    h.add(static_cast<std::uint64_t>(n.children().size()));
    for (const auto& child : n.children()) addTree(*child, child->boxIn(box), now, h);
}

}  // namespace

std::uint64_t screenFingerprint(Engine& engine) {
    Hash h;
    const double now = engine.time();
    // The tree's shape and names.
    h.add(static_cast<std::uint64_t>(Node::treeVersion()));
    for (const auto& scene : engine.scenes().scenes()) {
        h.add(scene.get());
        for (const auto& root : scene->roots()) addTree(*root, Box::screen(), now, h);
    }
    h.add(static_cast<std::uint64_t>(Resources::current().looksVersion()));
    if (auto* network = engine.service<ads::Network>())
        for (const auto& o : network->overlays()) {
            h.add(static_cast<std::uint64_t>(o.id));
            h.add(std::string_view(o.label));
            h.add(std::string_view(o.provider));
            h.add(std::string_view(o.type));
            h.add(o.x);
            h.add(o.y);
            h.add(o.w);
            h.add(o.h);
            h.add(o.fullScreen);
        }
    return h.value;
}

bool Repaint::needed(Engine& engine) {
    const std::uint64_t fingerprint = screenFingerprint(engine);
    if (!lost_ && fingerprint == fingerprint_) return false;
    // Stored even if the list turns out equal, so the same fingerprint does not cause another list
    // to be built next frame.
    fingerprint_ = fingerprint;
    std::vector<DrawItem> items = collectDrawList(engine);
    if (!lost_ && items == shown_) return false;
    shown_ = std::move(items);
    lost_ = false;
    return true;
}

}  // namespace plat::frontend
