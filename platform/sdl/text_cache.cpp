#include "platform/sdl/text_cache.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/log.h"

namespace plat::sdl {

namespace {
// The one size Noto Color Emoji's bitmaps come in.
constexpr int kEmojiSize = 109;
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile, std::string labelFontFile,
                     std::string emojiFontFile)
    : renderer_(renderer),
      fontFile_(std::move(fontFile)),
      labelFontFile_(std::move(labelFontFile)),
      emojiFontFile_(std::move(emojiFontFile)) {
    if (fontFile_.empty()) return;
    if (TTF_Init() != 0) {
        Log::error(std::string("window: cannot start the font renderer: ") + TTF_GetError());
        return;
    }
    usable_ = true;
}

TextCache::~TextCache() {
    for (auto& [key, e] : entries_)
        if (e.r.texture) SDL_DestroyTexture(e.r.texture);
    for (auto& [size, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (usable_) TTF_Quit();
}

TTF_Font* TextCache::font(const std::string& file, int pixelSize) {
    const auto key = std::make_pair(file, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(file.c_str(), pixelSize);
    if (!f && file == fontFile_) {
        Log::error("window: cannot open the font " + file + ": " + TTF_GetError() + "; texts are not drawn");
        usable_ = false;
    } else if (!f && file == emojiFontFile_) {
        Log::error("window: cannot open the emoji font " + file + ": " + TTF_GetError() + "; icons are not drawn");
        emojiFontFile_.clear();
    } else if (!f) {
        Log::error("window: cannot open the font " + file + ": " + TTF_GetError() + "; labels use the game's font");
        labelFontFile_.clear();
    } else {
        TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    }
    fonts_[key] = f;
    return f;
}

TextCache::Rendered TextCache::cached(const Key& key, const std::function<SDL_Surface*()>& render) {
    if (auto it = entries_.find(key); it != entries_.end()) {
        it->second.used = true;
        return it->second.r;
    }
    Entry e;
    if (SDL_Surface* s = render()) {
        e.r.texture = SDL_CreateTextureFromSurface(renderer_, s);
        e.r.w = s->w;
        e.r.h = s->h;
        SDL_FreeSurface(s);
        if (e.r.texture) SDL_SetTextureBlendMode(e.r.texture, SDL_BLENDMODE_BLEND);
    }
    entries_[key] = e;
    return e.r;
}

TextCache::Rendered TextCache::get(const std::string& text, int pixelSize, int wrapWidth, Face face) {
    if (!usable_ || text.empty()) return {};
    pixelSize = std::clamp(pixelSize, 4, 400);
    wrapWidth = std::max(wrapWidth, 0);
    const bool latin = face == Face::Label && !labelFontFile_.empty() &&
                       std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return cached({text, pixelSize, wrapWidth, latin ? 1 : 0}, [&]() -> SDL_Surface* {
        TTF_Font* f = font(latin ? labelFontFile_ : fontFile_, pixelSize);
        return f ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapWidth))
                 : nullptr;
    });
}

TextCache::Rendered TextCache::icon(const std::string& emoji) {
    if (!usable_ || emojiFontFile_.empty() || emoji.empty()) return {};
    return cached({emoji, kEmojiSize, 0, 2}, [&]() -> SDL_Surface* {
        TTF_Font* f = font(emojiFontFile_, kEmojiSize);
        return f ? TTF_RenderUTF8_Blended(f, emoji.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    });
}

void TextCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (!it->second.used) {
            if (it->second.r.texture) SDL_DestroyTexture(it->second.r.texture);
            it = entries_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace plat::sdl
