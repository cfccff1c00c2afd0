/*
 * Turns strings into SDL textures and keeps them for as long as they go on being asked for. A
 * request to get looks for a finished texture first; on a miss, render shapes the text into
 * clusters with a font each, breaks it into lines, joins clusters into runs and blits those onto
 * two surfaces. fit first picks a size by measuring with the same shaping and line code, then goes
 * through get. Shapes, size choices and textures carry a used flag that endFrame checks and
 * clears, while open fonts and the font chosen for a character stay until destruction. All of it
 * shares the source indices set up in the constructor.
 */
#include "platform/sdl/text_cache.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include "platform/core/log.h"

namespace plat::sdl {

namespace {
// The one size Noto Color Emoji's bitmaps come in.
constexpr int kEmojiSize = 109;
constexpr SDL_Color kWhite{255, 255, 255, 255};
// Go stones: black dark and white light, on a board of their own on a dark ground.
constexpr SDL_Color kBlackStone{24, 24, 24, 255};
constexpr SDL_Color kWhiteStone{246, 246, 240, 255};
constexpr SDL_Color kBoard{214, 176, 106, 255};
const std::string kBlackStoneGlyph = "\xE2\x97\x8F";  // ●
const std::string kWhiteStoneGlyph = "\xE2\x97\x8B";  // ○

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// Takes ownership of a surface SDL returned. Null is fine: the pointer is then empty and its
// deleter is not run.
SurfacePtr surface(SDL_Surface* s) { return {s, &SDL_FreeSurface}; }

// The fill is a raw ARGB value, alpha in the top byte. Gives an empty pointer when SDL cannot make
// the surface, so callers test it.
SurfacePtr blank(int w, int h, Uint32 fill) {
    SurfacePtr s = surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s) SDL_FillRect(s.get(), nullptr, fill);
    return s;
}

// Reads the length from the lead byte, then takes six bits from each byte after it: E2 97 8F gives
// 0x2, 0x97, then 0x25CF. A stray continuation byte, or a sequence cut off by end, comes back as
// the bare byte value, so nothing past end is read. The range must not be empty.
char32_t firstCodePoint(const std::string& s, std::size_t begin, std::size_t end) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char c = b[begin];
    const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (c < 0x80 || c < 0xC0 || begin + n > end) return c;
    char32_t cp = c & (0x7F >> n);
    for (std::size_t i = 1; i < n; ++i) cp = (cp << 6) | (b[begin + i] & 0x3F);
    return cp;
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Fonts fonts) : renderer_(renderer) {
    if (fonts.main.empty()) return;
    if (TTF_Init() != 0) {
        Log::error(std::string("window: cannot start the font renderer: ") + TTF_GetError());
        return;
    }
    // Set before the fonts are read, so that the destructor pairs TTF_Init with TTF_Quit even when
    // the main font turns out to be unreadable.
    started_ = usable_ = true;
    // Gives the font's index in sources_, or -1. An empty name is skipped without a log line, as
    // that font was not asked for.
    auto add = [&](const std::string& file, bool colour, const char* what) {
        if (file.empty()) return -1;
        auto f = FontSource::of(file);
        if (!f) {
            Log::error("window: cannot read the font " + file + "; " + what);
            return -1;
        }
        sources_.push_back({*f, colour || f->colour()});
        return static_cast<int>(sources_.size()) - 1;
    };
    main_ = add(fonts.main, false, "texts are not drawn");
    if (main_ < 0) usable_ = false;
    label_ = add(fonts.label, false, "labels use the game's font");
    emoji_ = add(fonts.emoji, true, "icons are not drawn");
    // A fallback from a file already loaded above is left out, so the chain does not try the same
    // file again.
    std::set<std::string> known{fonts.main, fonts.label, fonts.emoji};
    for (auto& f : fonts.fallbacks)
        if (!known.count(f.file())) sources_.push_back({std::move(f), false});
}

void TextCache::release(Rendered& r) {
    if (r.ink) SDL_DestroyTexture(r.ink);
    if (r.own) SDL_DestroyTexture(r.own);
    r = {};
}

// The textures go while the renderer still exists, so the renderer must outlive this cache. Fonts
// are closed before TTF_Quit, which ends the library they belong to.
TextCache::~TextCache() {
    for (auto& [key, e] : entries_) release(e.r);
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (started_) TTF_Quit();
}

// Opens a source at a size once and keeps it. A failed open is stored as null too, so it is logged
// once for that source and size and not tried again. Colour fonts ignore pixelSize and share one
// entry at kEmojiSize. If the main font fails at any size, usable_ goes false and get and fit
// return nothing from then on.
TTF_Font* TextCache::font(int source, int pixelSize) {
    const Source& s = sources_[static_cast<std::size_t>(source)];
    const int size = s.colour ? kEmojiSize : pixelSize;
    const auto key = std::make_pair(source, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex(s.font.file().c_str(), size, s.font.index());
    if (!f) {
        Log::error("window: cannot open the font " + s.font.file() + " at " + std::to_string(size) + ": " +
                   TTF_GetError() + (source == main_ ? "; texts are not drawn" : "; other fonts stand in"));
        if (source == main_) usable_ = false;
    }
    fonts_[key] = f;
    return f;
}

// Picks the font by the cluster's first code point; marks that follow it do not count, except
// U+FE0F. Returns -1 for a control character and -2 when no font has the character. The answer is
// remembered by face, emoji request and code point.
int TextCache::sourceFor(const std::string& cluster, Face face) {
    const char32_t c = firstCodePoint(cluster, 0, cluster.size());
    if (c < 0x20 || c == 0x7F) return -1;
    // U+FE0F asks for the emoji picture of a character that also has a plain one.
    const bool asEmoji = cluster.find("\xEF\xB8\x8F") != std::string::npos;
    const auto key = std::make_tuple(static_cast<int>(face), asEmoji, c);
    if (auto it = sourceOf_.find(key); it != sourceOf_.end()) return it->second;
    std::vector<int> chain;
    if (asEmoji || face == Face::Icon) chain.push_back(emoji_);
    if (face == Face::Label) chain.push_back(label_);
    chain.push_back(main_);
    for (int i = 0; i < static_cast<int>(sources_.size()); ++i)
        if (i != main_ && i != label_ && i != emoji_) chain.push_back(i);
    // The emoji font comes last for everyone. For icons it is in the chain twice, which only
    // repeats a failed test.
    chain.push_back(emoji_);
    int found = -2;
    for (int i : chain) {
        if (i < 0 || !sources_[static_cast<std::size_t>(i)].font.has(c)) continue;
        // A font that has the character but cannot be opened is passed over; 16 is just a size to
        // try it at.
        if (!font(i, 16)) continue;
        found = i;
        break;
    }
    sourceOf_[key] = found;
    return found;
}

// The reference points into a map, so it survives later insertions, but not an endFrame that drops
// the entry. Clusters cover the text in order without gaps, which runs relies on for its binary
// search.
TextCache::Shaped& TextCache::shaped(const std::string& text, Face face) {
    const auto key = std::make_pair(text, static_cast<int>(face));
    if (auto it = shaped_.find(key); it != shaped_.end()) {
        it->second.used = true;
        return it->second;
    }
    Shaped s;
    s.chances = breakChances(text);
    std::size_t begin = 0;
    auto add = [&](std::size_t end) {
        Cluster c{begin, end};
        const std::string piece = text.substr(begin, end - begin);
        c.source = sourceFor(piece, face);
        if (c.source == -2) {
            ++s.missing;
            c.source = main_;
        }
        // The whole cluster must equal the glyph, so a circle followed by a variation selector is
        // not a stone.
        c.stone = piece == kBlackStoneGlyph ? 1 : piece == kWhiteStoneGlyph ? 2 : 0;
        s.clusters.push_back(c);
        begin = end;
    };
    for (const BreakChance& b : s.chances) add(b.at);
    // breakChances gives no chance at the very end of the text, so the last cluster is added here.
    if (begin < text.size()) add(text.size());
    return shaped_[key] = std::move(s);
}

// A colour font is rendered at 109 and shrunk: at 22 pixels the factor is 22 / 109, about 0.2.
// Other fonts are opened at the size itself.
float TextCache::scaleOf(int source, int px) const {
    return sources_[static_cast<std::size_t>(source)].colour ? static_cast<float>(px) / kEmojiSize : 1.f;
}

// Joins neighbouring clusters of one font and one stone kind, so each run is measured and rendered
// in one call. With one font, "A●●B" gives the byte ranges 0-1, 1-7 and 7-8. A control character
// is skipped and also parts the runs around it, since their offsets no longer touch. Positions
// count from the line's left edge, in scaled pixels.
std::vector<TextCache::Run> TextCache::runs(const std::string& text, const Shaped& s, std::size_t begin,
                                            std::size_t end, int px) {
    std::vector<Run> out;
    auto it = std::lower_bound(s.clusters.begin(), s.clusters.end(), begin,
                               [](const Cluster& c, std::size_t at) { return c.begin < at; });
    for (; it != s.clusters.end() && it->end <= end; ++it) {
        if (it->source < 0) continue;
        if (!out.empty() && out.back().end == it->begin && out.back().source == it->source &&
            out.back().stone == it->stone) {
            out.back().end = it->end;
            continue;
        }
        out.push_back({it->begin, it->end, it->source, it->stone});
    }
    float x = 0;
    for (Run& r : out) {
        int w = 0, h = 0;
        if (TTF_Font* f = font(r.source, px))
            TTF_SizeUTF8(f, text.substr(r.begin, r.end - r.begin).c_str(), &w, &h);
        r.x = x;
        r.w = static_cast<float>(w) * scaleOf(r.source, px);
        x += r.w;
    }
    return out;
}

// Taken over the whole text, not line by line, so all its lines are equally high and share one
// baseline offset. The main font counts even where no cluster uses it. TTF_FontDescent is negative
// below the baseline, hence the sign.
TextCache::Metrics TextCache::metrics(const Shaped& s, int px) {
    std::set<int> used{main_};
    for (const Cluster& c : s.clusters)
        if (c.source >= 0) used.insert(c.source);
    float ascent = 0, descent = 0;
    for (int source : used) {
        TTF_Font* f = font(source, px);
        if (!f) continue;
        const float scale = scaleOf(source, px);
        ascent = std::max(ascent, static_cast<float>(TTF_FontAscent(f)) * scale);
        descent = std::max(descent, static_cast<float>(-TTF_FontDescent(f)) * scale);
    }
    return {ascent, ascent + descent};
}

// The width of each candidate line comes from runs, so wrapping uses the same widths as drawing.
std::vector<LineSpan> TextCache::lines(const std::string& text, const Shaped& s, int px, int wrapWidth) {
    return wrapLines(text, s.chances, static_cast<float>(wrapWidth), [&](std::size_t b, std::size_t e) {
        const auto rs = runs(text, s, b, e, px);
        return rs.empty() ? 0.f : rs.back().x + rs.back().w;
    });
}

// Lays the text out as render does but draws nothing, so fit can try many sizes without making
// textures.
TextExtent TextCache::measure(const std::string& text, int px, int wrapWidth, Face face) {
    const Shaped& s = shaped(text, face);
    TextExtent e;
    for (const LineSpan& l : lines(text, s, px, wrapWidth)) {
        const auto rs = runs(text, s, l.begin, l.end, px);
        e.w = std::max(e.w, rs.empty() ? 0.f : rs.back().x + rs.back().w);
        e.split = e.split || l.split;
        ++e.lines;
    }
    e.h = static_cast<float>(e.lines) * metrics(s, px).lineHeight;
    return e;
}

SDL_Surface* TextCache::renderRun(const std::string& text, const Run& r, int px, SDL_Color colour) {
    TTF_Font* f = font(r.source, px);
    return f ? TTF_RenderUTF8_Blended(f, text.substr(r.begin, r.end - r.begin).c_str(), colour) : nullptr;
}

// Draws the lines onto two surfaces of the same size, one to tint and one with its own colours,
// and makes a texture only of those that received something. Returns an empty result when there is
// nothing to draw or a surface cannot be made.
TextCache::Rendered TextCache::render(const std::string& text, int px, int wrapWidth, Style style) {
    const Shaped& s = shaped(text, style.face);
    const Metrics m = metrics(s, px);
    const auto spans = lines(text, s, px, wrapWidth);
    std::vector<std::vector<Run>> laid;
    float width = 0;
    for (const LineSpan& l : spans) {
        laid.push_back(runs(text, s, l.begin, l.end, px));
        if (!laid.back().empty()) width = std::max(width, laid.back().back().x + laid.back().back().w);
    }
    const int w = static_cast<int>(std::ceil(width));
    const int h = static_cast<int>(std::ceil(m.lineHeight * static_cast<float>(spans.size())));
    if (w <= 0 || h <= 0) return {};
    // White with no cover: glyphs blended onto it keep their white.
    SurfacePtr ink = blank(w, h, 0x00FFFFFF), own = blank(w, h, 0);
    if (!ink || !own) return {};
    bool anyInk = false, anyOwn = false;
    // Takes over the surface and frees it after the blit. A null one, from a failed rendering, is
    // skipped, so the rest of the text still appears.
    auto put = [&](SurfacePtr s, SDL_Surface* onto, float x, float y, SDL_BlendMode mode) {
        if (!s) return;
        SDL_SetSurfaceBlendMode(s.get(), mode);
        SDL_Rect at{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), s->w, s->h};
        SDL_BlitSurface(s.get(), nullptr, onto, &at);
    };
    for (std::size_t i = 0; i < laid.size(); ++i) {
        const auto& rs = laid[i];
        if (rs.empty()) continue;
        const float top = m.lineHeight * static_cast<float>(i);
        // Centres the line: one 60 wide in a surface of 101 starts at 20.5, and put rounds the
        // final position.
        const float left = (static_cast<float>(w) - (rs.back().x + rs.back().w)) / 2;
        const bool stones = style.darkGround;
        // A run of stones, with the spaces between groups left dark, lies on its board.
        for (std::size_t a = 0; stones && a < rs.size();) {
            if (!rs[a].stone) {
                ++a;
                continue;
            }
            std::size_t b = a;
            while (b + 1 < rs.size() && rs[b + 1].stone && rs[b + 1].begin == rs[b].end) ++b;
            // The stones' own cells, a little shorter than the line.
            const float inset = m.lineHeight * 0.06f;
            SDL_Rect board{static_cast<int>(std::lround(left + rs[a].x)), static_cast<int>(std::lround(top + inset)),
                           static_cast<int>(std::lround(rs[b].x + rs[b].w - rs[a].x)),
                           static_cast<int>(std::lround(m.lineHeight - 2 * inset))};
            SDL_FillRect(own.get(), &board, SDL_MapRGBA(own->format, kBoard.r, kBoard.g, kBoard.b, kBoard.a));
            anyOwn = true;
            a = b + 1;
        }
        for (const Run& r : rs) {
            const float x = left + r.x;
            TTF_Font* f = font(r.source, px);
            if (!f) continue;
            const float scale = scaleOf(r.source, px);
            // Moves the glyphs down so that fonts of different ascents share a baseline: with a
            // line ascent of 30 and a font ascent of 24, the run starts 6 below the top.
            const float y = top + m.ascent - static_cast<float>(TTF_FontAscent(f)) * scale;
            if (r.stone && stones) {
                if (r.stone == 2) {
                    // A white stone: a light disc under the ring.
                    std::string discs;
                    // One disc for each ring. A run of this kind holds nothing but ring glyphs, so
                    // stepping by the glyph's byte length counts them: 6 bytes give two discs.
                    for (std::size_t k = r.begin; k < r.end; k += kWhiteStoneGlyph.size()) discs += kBlackStoneGlyph;
                    // The font was chosen for having the ring and may lack the disc; then only the
                    // ring is drawn, straight on the board.
                    if (TTF_GlyphIsProvided32(f, 0x25CF))
                        put(surface(TTF_RenderUTF8_Blended(f, discs.c_str(), kWhiteStone)), own.get(), x, y,
                            SDL_BLENDMODE_BLEND);
                }
                put(surface(renderRun(text, r, px, kBlackStone)), own.get(), x, y, SDL_BLENDMODE_BLEND);
                anyOwn = true;
            } else if (sources_[static_cast<std::size_t>(r.source)].colour) {
                SurfacePtr big = surface(renderRun(text, r, px, kWhite));
                if (!big) continue;
                const int sw = std::max(1, static_cast<int>(std::lround(big->w * scale)));
                const int sh = std::max(1, static_cast<int>(std::lround(big->h * scale)));
                SurfacePtr small = blank(sw, sh, 0);
                if (!small) continue;
                // The linear stretch needs both surfaces in one 32-bit format. Otherwise a plain
                // scaled blit does it, with blending off so that alpha is copied too.
                if (big->format->format != SDL_PIXELFORMAT_ARGB8888 ||
                    SDL_SoftStretchLinear(big.get(), nullptr, small.get(), nullptr) != 0) {
                    SDL_SetSurfaceBlendMode(big.get(), SDL_BLENDMODE_NONE);
                    SDL_BlitScaled(big.get(), nullptr, small.get(), nullptr);
                }
                // Copied, not blended: blending onto the empty surface would multiply the colours
                // by their alpha and darken the soft edges.
                put(std::move(small), own.get(), x, y, SDL_BLENDMODE_NONE);
                anyOwn = true;
            } else {
                put(surface(renderRun(text, r, px, kWhite)), ink.get(), x, y, SDL_BLENDMODE_BLEND);
                anyInk = true;
            }
        }
    }
    Rendered out;
    out.w = w;
    out.h = h;
    out.lines = static_cast<int>(spans.size());
    out.missing = s.missing;
    // The texture holds its own copy of the pixels, so the surfaces may go at the end of render.
    // If it cannot be made, the pointer stays null and that layer is missing.
    auto texture = [&](SDL_Surface* from) {
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, from);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    };
    if (anyInk) out.ink = texture(ink.get());
    if (anyOwn) out.own = texture(own.get());
    return out;
}

// The result is a copy, but its textures still belong to the cache: callers must not destroy them,
// and should ask again each frame, since endFrame frees what was not asked for.
TextCache::Rendered TextCache::get(const std::string& text, int pixelSize, int wrapWidth, Style style) {
    if (!usable_ || text.empty()) return {};
    // Clamped before the key is built, so requests that come to the same size and width share an
    // entry. A negative width becomes 0, which means no wrapping.
    pixelSize = std::clamp(pixelSize, 4, 400);
    wrapWidth = std::max(wrapWidth, 0);
    const Key key{text, pixelSize, wrapWidth, static_cast<int>(style.face), style.darkGround};
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.used = true;
        return it->second.r;
    }
    Entry e{render(text, pixelSize, wrapWidth, style)};
    // Empty results are stored as well, so a text that cannot be drawn is not rendered anew each
    // frame.
    entries_[key] = e;
    return e.r;
}

TextCache::Rendered TextCache::fit(const std::string& text, const FitRequest& request, Style style) {
    if (!usable_ || text.empty()) return {};
    // At least 1, because a width of 0 would turn wrapping off.
    const int boxW = std::max(1, static_cast<int>(request.maxW));
    const FitKey key{text, static_cast<int>(style.face), boxW, static_cast<int>(request.maxH), request.preferredPx,
                     request.minPx, request.maxLines, request.shrinkFirst};
    FitChoice choice;
    if (auto it = fitted_.find(key); it != fitted_.end()) {
        it->second.used = true;
        choice = it->second.choice;
    } else {
        choice = fitText(request, [&](int px, bool wrap) { return measure(text, px, wrap ? boxW : 0, style.face); });
        fitted_[key] = {choice};
    }
    Rendered r = get(text, choice.px, choice.wrap ? boxW : 0, style);
    // Set on the copy only: the same cached texture may serve another box that it does fit.
    r.fits = choice.fits;
    return r;
}

TextCache::Rendered TextCache::icon(const std::string& emoji, bool darkGround) {
    return get(emoji, kEmojiSize, 0, {Face::Icon, darkGround});
}

// What was asked for since the last call stays and has its flag cleared; it goes at the next call
// unless asked for again. Textures must be released before their entry is erased, so entries_ has
// a loop of its own.
void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            release(it->second.r);
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
    auto sweep = [](auto& map) {
        for (auto it = map.begin(); it != map.end();) {
            if (!it->second.used) {
                it = map.erase(it);
            } else {
                it->second.used = false;
                ++it;
            }
        }
    };
    // A texture found in entries_ does not mark its shape as used, so the shape may go while the
    // texture stays; shaped builds it again when needed.
    sweep(shaped_);
    sweep(fitted_);
}

}  // namespace plat::sdl
