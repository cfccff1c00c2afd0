#include "platform/sdl/painter.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/picture_cache.h"
#include "platform/sdl/text_cache.h"

namespace plat::sdl {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
Color darker(Color c, float by) { return {c.r * by, c.g * by, c.b * by, c.a}; }

constexpr Color kBars{0, 0, 0, 1};
constexpr Color kBackground{0.11f, 0.11f, 0.13f, 1};
constexpr Color kZone{1, 0.25f, 0.78f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr Color kPaper{0.97f, 0.97f, 0.98f, 1};
constexpr Color kMark{1, 0.85f, 0.29f, 1};

// Dark ink on light boxes, light ink on dark ones and on the room behind an invisible zone.
Color inkFor(Color box) {
    if (box.a < 0.5f) return kPaper;
    const float luma = 0.299f * box.r + 0.587f * box.g + 0.114f * box.b;
    return luma > 0.55f ? kInk : kPaper;
}

bool startsWithEmoji(const std::string& s) { return !s.empty() && static_cast<unsigned char>(s[0]) >= 0xF0; }

}  // namespace

void Painter::fill(const frontend::ScreenRect& r, Color c) {
    const SDL_Color s = sdlColor(c);
    SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
    SDL_FRect f{box_.windowX(r.x), box_.windowY(r.y), r.w * box_.scale, r.h * box_.scale};
    SDL_RenderFillRectF(renderer_, &f);
}

void Painter::outline(const frontend::ScreenRect& r, Color c, float thickness) {
    const float t = thickness / box_.scale;
    fill({r.x, r.y, r.w, t}, c);
    fill({r.x, r.y + r.h - t, r.w, t}, c);
    fill({r.x, r.y + t, t, r.h - 2 * t}, c);
    fill({r.x + r.w - t, r.y + t, t, r.h - 2 * t}, c);
}

void Painter::text(const std::string& s, const frontend::ScreenRect& r, Color c, float size, bool centred, bool wrap,
                   bool label) {
    const int px = static_cast<int>(std::lround(size * box_.scale));
    const int wrapPx = wrap ? std::max(1, static_cast<int>(r.w * box_.scale)) : 0;
    TextCache::Rendered t = texts_.get(s, px, wrapPx, label ? TextCache::Face::Label : TextCache::Face::Game);
    if (!t.texture) return;
    const SDL_Color k = sdlColor(c);
    SDL_SetTextureColorMod(t.texture, k.r, k.g, k.b);
    SDL_SetTextureAlphaMod(t.texture, k.a);
    const float left = box_.windowX(r.x), top = box_.windowY(r.y);
    const float w = r.w * box_.scale, h = r.h * box_.scale;
    SDL_FRect dst{left, top, static_cast<float>(t.w), static_cast<float>(t.h)};
    if (centred) {
        dst.x = left + (w - t.w) / 2;
        dst.y = top + (h - t.h) / 2;
        SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
        return;
    }
    // A corner label never spills out of its box.
    const int cw = std::min(t.w, static_cast<int>(w)), ch = std::min(t.h, static_cast<int>(h));
    if (cw <= 0 || ch <= 0) return;
    SDL_Rect src{0, 0, cw, ch};
    dst.w = static_cast<float>(cw);
    dst.h = static_cast<float>(ch);
    SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
}

void Painter::disc(const frontend::ScreenRect& r, Color c) {
    constexpr int kSegments = 24;
    const SDL_Color k = sdlColor(c);
    const float cx = box_.windowX(r.cx()), cy = box_.windowY(r.cy());
    const float radius = r.w * box_.scale / 2;
    SDL_Vertex v[kSegments + 2];
    v[0] = {{cx, cy}, k, {0, 0}};
    for (int i = 0; i <= kSegments; ++i) {
        const float a = static_cast<float>(i) * 2.f * static_cast<float>(M_PI) / kSegments;
        // The rim fades out, so a particle reads as a soft glow.
        v[i + 1] = {{cx + radius * std::cos(a), cy + radius * std::sin(a)}, {k.r, k.g, k.b, 0}, {0, 0}};
    }
    int indices[kSegments * 3];
    for (int i = 0; i < kSegments; ++i) {
        indices[i * 3] = 0;
        indices[i * 3 + 1] = i + 1;
        indices[i * 3 + 2] = i + 2;
    }
    SDL_RenderGeometry(renderer_, nullptr, v, kSegments + 2, indices, kSegments * 3);
}

void Painter::placeholder(const frontend::DrawItem& item, bool showZones) {
    fill(item.rect, item.color);
    if (item.rect.w * box_.scale < 4 || item.rect.h * box_.scale < 4) return;
    outline(item.rect, darker(item.color, 0.7f), 1);
    // The picture's path is for the people making the game, not for a player.
    if (!showZones || item.tappable) return;
    Color ink = inkFor(item.color);
    ink.a = item.color.a;
    const float pad = 4;
    text(item.text, {item.rect.x + pad, item.rect.y + pad, item.rect.w - 2 * pad, item.rect.h - 2 * pad}, ink, 14, false,
         false, true);
}

bool Painter::icon(const std::string& emoji, const frontend::ScreenRect& r, float alpha) {
    TextCache::Rendered t = texts_.icon(emoji);
    if (!t.texture || t.w <= 0 || t.h <= 0 || r.w <= 0 || r.h <= 0) return false;
    const float scale = std::min(r.w / t.w, r.h / t.h) * box_.scale;
    SDL_SetTextureColorMod(t.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(t.texture, channel(alpha));
    const float w = t.w * scale, h = t.h * scale;
    SDL_FRect dst{box_.windowX(r.cx()) - w / 2, box_.windowY(r.cy()) - h / 2, w, h};
    SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
    return true;
}

void Painter::look(const frontend::DrawItem& item) {
    const frontend::ScreenRect& r = item.rect;
    if (r.w < 8 || r.h < 8) return;
    // A zone's faint box is only a hint of where to tap; what it is reads in full.
    const float alpha = item.kind == frontend::DrawItem::Placeholder || item.kind == frontend::DrawItem::Picture
                            ? std::max(item.color.a, 0.6f)
                            : 1.f;
    Color ink = inkFor(item.color);
    ink.a = alpha;
    if (!item.icon.empty() && !item.caption.empty() && r.w >= 2.2f * r.h) {
        // A wide button: the icon on the left, the caption beside it.
        const float side = std::min(r.h * 0.7f, 90.f);
        const float size = std::clamp(r.h * 0.42f, 14.f, 40.f);
        const float gap = side * 0.25f;
        const float textW = std::min(r.w - side - 3 * gap, size * 0.95f * static_cast<float>(item.caption.size()) / 3.f + size);
        const float left = r.cx() - (side + gap + textW) / 2;
        icon(item.icon, {left, r.cy() - side / 2, side, side}, alpha);
        text(item.caption, {left + side + gap, r.y, textW, r.h}, ink, size, true, false);
    } else if (!item.icon.empty()) {
        const float captionH = item.caption.empty() ? 0.f : std::clamp(r.h * 0.26f, 16.f, 40.f);
        const float side = std::min({r.w * 0.8f, (r.h - captionH) * 0.86f, 160.f});
        const frontend::ScreenRect area{r.x, r.y, r.w, r.h - captionH};
        // A zone much taller than its icon lies over other things (a page of text): the icon
        // sits at its foot, by the caption.
        const float top = area.h > 2.5f * side ? area.y + area.h - side - 4 : area.cy() - side / 2;
        icon(item.icon, {area.cx() - side / 2, top, side, side}, alpha);
        if (captionH > 0)
            text(item.caption, {r.x, r.y + r.h - captionH - 2, r.w, captionH}, ink, captionH * 0.72f, true, true);
    } else if (!item.caption.empty()) {
        text(item.caption, {r.x + 2, r.y, r.w - 4, r.h}, ink, std::clamp(r.h * 0.3f, 14.f, 32.f), true, true);
    }
    if (!item.mark.empty()) {
        const float side = std::clamp(std::min(r.w, r.h) * 0.3f, 20.f, 44.f);
        const frontend::ScreenRect badge{r.x + r.w - side - 2, r.y + 2, side, side};
        fill(badge, kMark);
        outline(badge, darker(kMark, 0.5f), 1);
        if (!startsWithEmoji(item.mark) || !icon(item.mark, {badge.x + 2, badge.y + 2, side - 4, side - 4}, 1))
            text(item.mark, badge, kInk, side * 0.62f, true, false);
    }
}

void Painter::zone(const frontend::DrawItem& item) {
    outline(item.rect, kZone, 2);
    const std::string name = item.node ? item.node->name() : item.text;
    text(name, {item.rect.x + 3, item.rect.y + 3, item.rect.w - 6, item.rect.h - 6}, kZone, 14, false, false, true);
}

void Painter::paint(const std::vector<frontend::DrawItem>& items, const frontend::Letterbox& box, bool showZones) {
    using frontend::DrawItem;
    box_ = box;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderSetClipRect(renderer_, nullptr);
    const SDL_Color bars = sdlColor(kBars);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);
    // Views waiting off screen and anything else outside the canvas stay under the bars.
    SDL_Rect clip{static_cast<int>(std::lround(box.offsetX)), static_cast<int>(std::lround(box.offsetY)),
                  static_cast<int>(std::lround(frontend::kReferenceWidth * box.scale)),
                  static_cast<int>(std::lround(frontend::kReferenceHeight * box.scale))};
    SDL_RenderSetClipRect(renderer_, &clip);
    fill({0, 0, frontend::kReferenceWidth, frontend::kReferenceHeight}, kBackground);

    std::vector<const DrawItem*> zones;
    bool masked = false;
    for (const auto& item : items) {
        if (!item.rect.intersectsScreen()) continue;
        // A masked item is cut to its window, within the canvas's own clip.
        if (item.clip) {
            const frontend::ScreenRect& c = *item.clip;
            const int x0 = std::max(clip.x, static_cast<int>(std::lround(box_.windowX(c.x))));
            const int y0 = std::max(clip.y, static_cast<int>(std::lround(box_.windowY(c.y))));
            const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::lround(box_.windowX(c.x + c.w))));
            const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::lround(box_.windowY(c.y + c.h))));
            if (x1 <= x0 || y1 <= y0) continue;
            const SDL_Rect window{x0, y0, x1 - x0, y1 - y0};
            SDL_RenderSetClipRect(renderer_, &window);
            masked = true;
        } else if (masked) {
            SDL_RenderSetClipRect(renderer_, &clip);
            masked = false;
        }
        const bool hasLook = !item.icon.empty() || !item.caption.empty() || !item.mark.empty();
        if (showZones && (item.tappable || item.kind == DrawItem::TapZone) &&
            (zones.empty() || !item.node || zones.back()->node != item.node))
            zones.push_back(&item);
        switch (item.kind) {
            case DrawItem::Fill:
                fill(item.rect, item.color);
                if (hasLook) look(item);
                break;
            case DrawItem::Picture:
                if (SDL_Texture* t = pictures_.get(item.file)) {
                    const SDL_Color k = sdlColor(item.color);
                    SDL_SetTextureColorMod(t, k.r, k.g, k.b);
                    SDL_SetTextureAlphaMod(t, k.a);
                    SDL_FRect dst{box_.windowX(item.rect.x), box_.windowY(item.rect.y), item.rect.w * box_.scale,
                                  item.rect.h * box_.scale};
                    SDL_RenderCopyF(renderer_, t, nullptr, &dst);
                } else {
                    DrawItem stand = item;
                    const Color base = frontend::placeholderColor(item.path);
                    stand.color = {base.r * item.color.r, base.g * item.color.g, base.b * item.color.b, item.color.a};
                    stand.text = frontend::pictureLabel(item.path);
                    placeholder(stand, showZones);
                    if (hasLook) look(stand);
                }
                break;
            case DrawItem::Placeholder:
                placeholder(item, showZones);
                if (hasLook) look(item);
                break;
            case DrawItem::Label:
                text(item.text, item.rect, item.color, static_cast<float>(item.fontSize), true, true);
                break;
            case DrawItem::TapZone:
                if (hasLook) look(item);
                break;
            case DrawItem::AdBanner:
                fill(item.rect, item.color);
                outline(item.rect, darker(item.color, 0.6f), 1);
                text("AD  " + item.text, item.rect, kInk, std::min(20.f, item.rect.h * 0.4f), true, true);
                break;
            case DrawItem::AdFullScreen:
                fill(item.rect, item.color);
                text("AD\n" + item.text + "\n\n(tap to close)", item.rect, Color{0.92f, 0.92f, 0.95f, 1}, 32, true,
                     true);
                break;
            case DrawItem::Particle:
                disc(item.rect, item.color);
                break;
        }
    }
    if (masked) SDL_RenderSetClipRect(renderer_, &clip);
    // Outlines over everything, so a name is never hidden under the next picture.
    for (const DrawItem* z : zones) zone(*z);
    if (showZones)
        text("F1: tap zones shown", {8, 8, 400, 30}, kZone, 16, false, false, true);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace plat::sdl
