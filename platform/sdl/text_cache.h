#pragma once
#include <functional>
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
typedef struct _TTF_Font TTF_Font;

namespace plat::sdl {

// Texts rendered in white, wrapped and centred, kept as textures while they are drawn; a painter
// tints them. Game texts use the Japanese font; the frontend's own labels (picture paths, zone
// names), when plain ASCII, a Latin one whose low glyphs such as '_' are not cut off.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontFile, std::string labelFontFile = "",
              std::string emojiFontFile = "");
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool usable() const { return usable_; }
    const std::string& fontFile() const { return fontFile_; }

    struct Rendered {
        SDL_Texture* texture = nullptr;  // null: nothing to draw
        int w = 0, h = 0;
    };
    enum class Face { Game, Label };
    // A text at a pixel size, wrapped at wrapWidth pixels (0: only at line breaks).
    Rendered get(const std::string& text, int pixelSize, int wrapWidth, Face face = Face::Game);
    // An icon in its own colours at the emoji font's one size; scale it when drawing. Null
    // without an emoji font.
    Rendered icon(const std::string& emoji);
    // Drops what was not drawn since the last call; call once a frame.
    void endFrame();

private:
    TTF_Font* font(const std::string& file, int pixelSize);
    struct Entry {
        Rendered r;
        bool used = true;
    };
    SDL_Renderer* renderer_;
    std::string fontFile_, labelFontFile_, emojiFontFile_;
    bool usable_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Text, pixel size, wrap width, face (0 game, 1 label, 2 emoji).
    using Key = std::tuple<std::string, int, int, int>;
    // The texture for key, rendered by render at its first use.
    Rendered cached(const Key& key, const std::function<SDL_Surface*()>& render);
    std::map<Key, Entry> entries_;
};

}  // namespace plat::sdl
