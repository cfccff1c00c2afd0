#include "platform/sdl/painter.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/frontend/subtitles.h"
#include "platform/sdl/picture_cache.h"
#include "platform/sdl/text_cache.h"

namespace plat::sdl {
namespace {

Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); }
SDL_Color sdlColor(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }
Color darker(Color c, float by) { return {c.r * by, c.g * by, c.b * by, c.a}; }

// The least a badge takes: a square in the top right corner of a thing, within the screen.
frontend::ScreenRect badgeCorner(const frontend::ScreenRect& r) {
    const float side = std::clamp(std::min(r.w, r.h) * 0.3f, 20.f, 44.f);
    return {std::min(r.x + r.w, frontend::kReferenceWidth) - 2 - side, std::max(r.y, 0.f) + 2, side, side};
}

constexpr Color kBars{0, 0, 0, 1};
constexpr Color kBackground{0.11f, 0.11f, 0.13f, 1};
constexpr Color kZone{1, 0.25f, 0.78f, 1};
constexpr Color kInk{0.12f, 0.12f, 0.14f, 1};
constexpr Color kPaper{0.97f, 0.97f, 0.98f, 1};
constexpr Color kMark{1, 0.85f, 0.29f, 1};
constexpr Color kSubtitleGround{0, 0, 0, 0.75f};
// Over a thing that takes no taps now, so a player sees when to wait.
constexpr Color kWaitingShade{0, 0, 0, 0.45f};

// Dark ink on light boxes, light ink on dark ones and on the room behind an invisible zone.
Color inkFor(Color box) {
    if (box.a < 0.5f) return kPaper;
    const float luma = 0.299f * box.r + 0.587f * box.g + 0.114f * box.b;
    return luma > 0.55f ? kInk : kPaper;
}

bool isLight(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b > 0.5f; }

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

void Painter::draw(const TextCache::Rendered& t, const frontend::ScreenRect& r, Color c, bool centred) {
    if (t.empty()) return;
    const float left = box_.windowX(r.x), top = box_.windowY(r.y);
    const float w = r.w * box_.scale, h = r.h * box_.scale;
    SDL_FRect dst{left, top, static_cast<float>(t.w), static_cast<float>(t.h)};
    SDL_Rect src{0, 0, t.w, t.h};
    if (centred) {
        dst.x = left + (w - t.w) / 2;
        dst.y = top + (h - t.h) / 2;
    } else {
        // A corner label never spills out of its box.
        src.w = std::min(t.w, static_cast<int>(w));
        src.h = std::min(t.h, static_cast<int>(h));
        if (src.w <= 0 || src.h <= 0) return;
        dst.w = static_cast<float>(src.w);
        dst.h = static_cast<float>(src.h);
    }
    layers(t, &src, dst, c);
}

void Painter::layers(const TextCache::Rendered& t, const SDL_Rect* src, const SDL_FRect& dst, Color ink) {
    const SDL_Color k = sdlColor(ink);
    if (t.own) {
        SDL_SetTextureColorMod(t.own, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.own, k.a);
        SDL_RenderCopyF(renderer_, t.own, src, &dst);
    }
    if (t.ink) {
        SDL_SetTextureColorMod(t.ink, k.r, k.g, k.b);
        SDL_SetTextureAlphaMod(t.ink, k.a);
        SDL_RenderCopyF(renderer_, t.ink, src, &dst);
    }
}

void Painter::text(const std::string& s, const frontend::ScreenRect& r, Color c, float size, bool centred, bool wrap,
                   bool label) {
    const int px = static_cast<int>(std::lround(size * box_.scale));
    const int wrapPx = wrap ? std::max(1, static_cast<int>(r.w * box_.scale)) : 0;
    draw(texts_.get(s, px, wrapPx, {label ? TextCache::Face::Label : TextCache::Face::Game, isLight(c)}), r, c,
         centred);
}

TextCache::Rendered Painter::fitted(const std::string& s, float w, float h, float size, int maxLines,
                                    bool shrinkFirst, bool darkGround, float smallest) {
    FitRequest req;
    req.maxW = w * box_.scale;
    req.maxH = h * box_.scale;
    req.preferredPx = std::max(1, static_cast<int>(std::lround(size * box_.scale)));
    // Smaller than this a caption is not read.
    req.minPx = std::min(req.preferredPx, std::max(8, static_cast<int>(std::lround(smallest * box_.scale))));
    req.maxLines = maxLines;
    req.shrinkFirst = shrinkFirst;
    return texts_.fit(s, req, {TextCache::Face::Game, darkGround});
}

void Painter::label(const frontend::DrawItem& item) {
    const auto& r = item.rect;
    const auto size = static_cast<float>(item.fontSize);
    // A text wraps at its box's width; it is set smaller only where its lines would overflow the box.
    if (r.h < size) {
        text(item.text, r, item.color, size, true, true);
        return;
    }
    draw(fitted(item.text, r.w, r.h, size, 99, false, isLight(item.color), std::max(kSmallestText, size * 0.7f)), r,
         item.color, true);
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

bool Painter::icon(const std::string& emoji, const frontend::ScreenRect& r, float alpha, Color ink) {
    const TextCache::Rendered t = texts_.icon(emoji, isLight(ink));
    if (t.empty() || t.w <= 0 || t.h <= 0 || r.w <= 0 || r.h <= 0) return false;
    const float scale = std::min(r.w / t.w, r.h / t.h) * box_.scale;
    const float w = t.w * scale, h = t.h * scale;
    const SDL_FRect dst{box_.windowX(r.cx()) - w / 2, box_.windowY(r.cy()) - h / 2, w, h};
    ink.a = alpha;
    layers(t, nullptr, dst, ink);
    return true;
}

Painter::LookLayout Painter::lookLayout(const frontend::DrawItem& item, const frontend::Letterbox& box) {
    box_ = box;
    const frontend::ScreenRect& r = item.rect;
    LookLayout out;
    if (r.w < 8 || r.h < 8) return out;
    // A zone's faint box is only a hint of where to tap; what it is reads in full.
    out.alpha = item.kind == frontend::DrawItem::Placeholder || item.kind == frontend::DrawItem::Picture
                    ? std::max(item.color.a, 0.6f)
                    : 1.f;
    out.ink = inkFor(item.color);
    out.ink.a = out.alpha;
    const bool dark = isLight(out.ink);
    if (!item.icon.empty() && !item.caption.empty() && r.w >= 2.2f * r.h) {
        // A wide button: the icon on the left, the caption beside it.
        const float side = std::min(r.h * 0.7f, 90.f);
        const float size = std::clamp(r.h * 0.42f, 14.f, 40.f);
        float gap = side * 0.25f;
        out.caption = fitted(item.caption, r.w - side - 3 * gap, r.h - 4, size, 2, true, dark);
        // Narrower gaps before smaller type, so that buttons side by side ("はい", "いいえ") keep
        // one size where they can.
        const float tight = side * 0.1f;
        if (auto closer = fitted(item.caption, r.w - side - 3 * tight, r.h - 4, size, 2, true, dark);
            closer.lines <= out.caption.lines && closer.h > out.caption.h) {
            out.caption = closer;
            gap = tight;
        }
        const float textW = points(out.caption.w);
        const float left = r.cx() - (side + gap + textW) / 2;
        out.icon = {left, r.cy() - side / 2, side, side};
        out.captionBox = {left + side + gap, r.y, textW, r.h};
    } else if (!item.icon.empty()) {
        float captionH = 0;
        if (!item.caption.empty()) {
            // One line under the icon, smaller where it is long, or more lines that take from the icon.
            captionH = std::clamp(r.h * 0.26f, 16.f, 40.f);
            out.caption = fitted(item.caption, r.w - 4, std::max(captionH, r.h * 0.45f), captionH * 0.72f, 3, true, dark);
            captionH = std::max(captionH, points(out.caption.h) + 2);
            out.captionBox = {r.x, r.y + r.h - captionH - 2, r.w, captionH};
        }
        const float side = std::min({r.w * 0.8f, (r.h - captionH) * 0.86f, 160.f});
        const frontend::ScreenRect area{r.x, r.y, r.w, r.h - captionH};
        // A zone much taller than its icon lies over other things (a page of text): the icon
        // sits at its foot, by the caption.
        const float top = area.h > 2.5f * side ? area.y + area.h - side - 4 : area.cy() - side / 2;
        out.icon = {area.cx() - side / 2, top, side, side};
    } else if (!item.caption.empty()) {
        const float size = std::clamp(r.h * 0.3f, 14.f, 32.f);
        out.caption = fitted(item.caption, r.w - 4, r.h - 4, size, 3, true, dark);
        out.captionBox = {r.x + 2, r.y, r.w - 4, r.h};
    }
    if (!item.mark.empty()) {
        // A badge in the top right corner, as wide as its mark needs, within the thing and the screen.
        const frontend::ScreenRect corner = badgeCorner(r);
        const float side = corner.w;
        const float pad = 3;
        const float right = corner.x + corner.w;
        const float top = corner.y;
        const float maxW = std::max(side, right - std::max(r.x, 0.f) - 2);
        const float maxH = std::max(side, std::min(r.h - 4, side * 1.8f));
        out.mark = fitted(item.mark, maxW - 2 * pad, maxH - 2 * pad, side * 0.62f, 2, true, false);
        const float w = std::max(side, points(out.mark.w) + 2 * pad), h = std::max(side, points(out.mark.h) + 2 * pad);
        out.badge = {right - w, top, w, h};
    }
    return out;
}

void Painter::look(const frontend::DrawItem& item) {
    const LookLayout l = lookLayout(item, box_);
    if (l.icon.w > 0) icon(item.icon, l.icon, l.alpha, l.ink);
    draw(l.caption, l.captionBox, l.ink, true);
    if (l.badge.w > 0) {
        fill(l.badge, kMark);
        outline(l.badge, darker(kMark, 0.5f), 1);
        draw(l.mark, l.badge, kInk, true);
    }
}

void Painter::zone(const frontend::DrawItem& item) {
    outline(item.rect, kZone, 2);
    const std::string name = item.node ? item.node->name() : item.text;
    text(name, {item.rect.x + 3, item.rect.y + 3, item.rect.w - 6, item.rect.h - 6}, kZone, 14, false, false, true);
}

void Painter::subtitle(const std::string& words, const frontend::ScreenRect& r) {
    fill(r, kSubtitleGround);
    draw(fitted(words, r.w - 16, r.h, 20, 1, true, true), r, kPaper, true);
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
    for (size_t i = 0; i < items.size(); ++i) {
        DrawItem unmarked;
        const DrawItem* drawn = &items[i];
        // Where something solid is drawn over a badge's corner (an item over the selected cell's
        // frame), only the badge's edge would show, as a stray box.
        const frontend::ScreenRect corner = badgeCorner(drawn->rect);
        if (!drawn->mark.empty() && frontend::hiddenAt(items, i, corner.cx(), corner.cy())) {
            unmarked = items[i];
            unmarked.mark.clear();
            drawn = &unmarked;
        }
        const DrawItem& item = *drawn;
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
            zones.push_back(&items[i]);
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
                label(item);
                break;
            case DrawItem::TapZone:
                if (hasLook) look(item);
                break;
            case DrawItem::AdBanner:
                fill(item.rect, item.color);
                outline(item.rect, darker(item.color, 0.6f), 1);
                // The network and slot are for the people making the game.
                text(showZones ? "広告  " + item.text : "広告", item.rect, kInk, std::min(20.f, item.rect.h * 0.4f), true,
                     true);
                break;
            case DrawItem::AdFullScreen:
                fill(item.rect, item.color);
                // A video stopped by a tap gives no reward (a hint): it says so before the tap.
                text(std::string(item.movie ? "広告（動画）\n" : "広告\n") + (showZones ? item.text + "\n" : "") +
                         (item.movie ? "\n終わると閉じます\nタップで中断" : "\nタップで閉じる"),
                     item.rect, Color{0.92f, 0.92f, 0.95f, 1}, 32, true, true);
                break;
            case DrawItem::Particle:
                disc(item.rect, item.color);
                break;
        }
        if (item.waiting && hasLook && item.kind != DrawItem::Label) fill(item.rect, kWaitingShade);
    }
    if (masked) SDL_RenderSetClipRect(renderer_, &clip);
    // Outlines over everything, so a name is never hidden under the next picture.
    for (const DrawItem* z : zones) zone(*z);
    if (showZones)
        text("F1: tap zones shown", {8, 8, 400, 30}, kZone, 16, false, false, true);
    SDL_RenderSetClipRect(renderer_, nullptr);
}

}  // namespace plat::sdl
