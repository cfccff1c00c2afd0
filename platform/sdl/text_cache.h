#pragma once
#include <map>
#include <string>
#include <tuple>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace plat::sdl {

// Texts rendered in white with one font file, wrapped and centred, kept as textures while they
// are drawn; a painter tints them.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, std::string fontFile);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool usable() const { return usable_; }
    const std::string& fontFile() const { return fontFile_; }

    struct Rendered {
        SDL_Texture* texture = nullptr;  // null: nothing to draw
        int w = 0, h = 0;
    };
    // A text at a pixel size, wrapped at wrapWidth pixels (0: only at line breaks).
    Rendered get(const std::string& text, int pixelSize, int wrapWidth);
    // Drops what was not drawn since the last call; call once a frame.
    void endFrame();

private:
    TTF_Font* font(int pixelSize);
    struct Entry {
        Rendered r;
        bool used = true;
    };
    SDL_Renderer* renderer_;
    std::string fontFile_;
    bool usable_ = false;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::tuple<std::string, int, int>, Entry> entries_;
};

}  // namespace plat::sdl
