#pragma once
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sdl/font_finder.h"
#include "platform/sdl/text_layout.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Color;
typedef struct _TTF_Font TTF_Font;

namespace plat::sdl {

enum class TextFace { Game, Label, Icon };
struct TextStyle {
    TextFace face = TextFace::Game;
    bool darkGround = true;  // drawn in a light colour on a dark ground
};

// Texts laid out and rendered, kept as textures while they are drawn. Every character is drawn
// from the first font of its face's chain that has it (the main font, then fontconfig's fallbacks,
// then the colour emoji font); lines break by Japanese rules and are centred. What is drawn in
// the text's colour comes white, for the painter to tint; what keeps its own colours (emoji, and
// on a dark ground go stones on a board of their own, black dark and white light) comes apart.
class TextCache {
public:
    struct Fonts {
        std::string main;                   // the game's texts (Japanese)
        std::string label;                  // the frontend's own names, before the main font
        std::string emoji;                  // colour icons
        std::vector<FontSource> fallbacks;  // where a character the others lack is found
    };
    TextCache(SDL_Renderer* renderer, Fonts fonts);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    bool usable() const { return usable_; }

    using Face = TextFace;
    using Style = TextStyle;
    struct Rendered {
        SDL_Texture* ink = nullptr;  // white, to tint; null: nothing to tint
        SDL_Texture* own = nullptr;  // in its own colours; null: nothing
        int w = 0, h = 0;
        int lines = 0;
        int missing = 0;  // characters no font has, drawn as the main font's box
        bool fits = true;  // from fit: false where it is larger than the box at the smallest size
        bool empty() const { return !ink && !own; }
    };
    // A text at a pixel size, wrapped at wrapWidth pixels (0: only at its own line breaks).
    Rendered get(const std::string& text, int pixelSize, int wrapWidth, Style style = {});
    // A text at the largest size that fits the request's box (fitText), in pixels.
    Rendered fit(const std::string& text, const FitRequest& request, Style style = {});
    // An icon at the emoji font's one size, to be scaled when drawn; a character the emoji
    // font lacks comes from the text fonts, to tint.
    Rendered icon(const std::string& emoji, bool darkGround);
    // Drops what was not drawn since the last call; call once a frame.
    void endFrame();

private:
    struct Source {
        FontSource font;
        bool colour = false;  // rendered at its own size and scaled
    };
    struct Cluster {
        std::size_t begin = 0, end = 0;
        int source = -1;  // -1: nothing to draw (a control character)
        int stone = 0;    // 1 black, 2 white
    };
    // A text's characters with their fonts and its break chances, the same at every size.
    struct Shaped {
        std::vector<Cluster> clusters;
        std::vector<BreakChance> chances;
        int missing = 0;
        bool used = true;
    };
    struct Run {
        std::size_t begin = 0, end = 0;
        int source = 0, stone = 0;
        float x = 0, w = 0;
    };
    struct Metrics {
        float ascent = 0, lineHeight = 0;
    };

    TTF_Font* font(int source, int pixelSize);
    int sourceFor(const std::string& cluster, Face face);
    Shaped& shaped(const std::string& text, Face face);
    std::vector<Run> runs(const std::string& text, const Shaped& s, std::size_t begin, std::size_t end, int px);
    float scaleOf(int source, int px) const;
    Metrics metrics(const Shaped& s, int px);
    std::vector<LineSpan> lines(const std::string& text, const Shaped& s, int px, int wrapWidth);
    TextExtent measure(const std::string& text, int px, int wrapWidth, Face face);
    SDL_Surface* renderRun(const std::string& text, const Run& r, int px, SDL_Color colour);
    Rendered render(const std::string& text, int px, int wrapWidth, Style style);
    static void release(Rendered& r);

    SDL_Renderer* renderer_;
    bool started_ = false;  // the font renderer
    bool usable_ = false;
    std::vector<Source> sources_;
    int main_ = -1, label_ = -1, emoji_ = -1;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<std::tuple<int, bool, char32_t>, int> sourceOf_;
    std::map<std::pair<std::string, int>, Shaped> shaped_;
    struct Entry {
        Rendered r;
        bool used = true;
    };
    // Text, pixel size, wrap width, face, dark ground.
    using Key = std::tuple<std::string, int, int, int, bool>;
    std::map<Key, Entry> entries_;
    struct Fitted {
        FitChoice choice;
        bool used = true;
    };
    // Text, face, box, sizes, lines, shrink first.
    using FitKey = std::tuple<std::string, int, int, int, int, int, int, bool>;
    std::map<FitKey, Fitted> fitted_;
};

}  // namespace plat::sdl
