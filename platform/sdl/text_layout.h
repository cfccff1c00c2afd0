#pragma once
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace plat::sdl {

// Where a line may end, before the byte at `at`, from ICU's line breaking for Japanese.
struct BreakChance {
    enum Kind {
        Hard,    // a line break in the text itself
        Phrase,  // between two phrases: where a line ends by choice
        Inside,  // within a phrase, by the line rules alone: where a phrase is wider than a line
        Cluster, // between two characters: only where nothing else fits
    };
    std::size_t at = 0;
    Kind kind = Cluster;
};

// Every character boundary of a UTF-8 text after its start, with the best kind of break there.
// The strict line rules keep 、。」）, small kana and ー off a line's start and a run of dots or
// digits whole; phrases keep a word of kana ("さいころ", "ピック") and a compound of kanji
// ("階段前") whole, and a number with the word it follows ("した4", "秋は三、").
std::vector<BreakChance> breakChances(std::string_view utf8);

// A line of a text: its bytes, without the line break that ends it or the spaces before that.
struct LineSpan {
    std::size_t begin = 0, end = 0;
    bool split = false;  // it ends inside a phrase, which is wider than the line
};

// The text in lines no wider than maxWidth where it can be (maxWidth <= 0: only at its own line
// breaks), each ending at the best break that fits; width(begin, end) measures a span of bytes.
std::vector<LineSpan> wrapLines(std::string_view utf8, float maxWidth,
                                const std::function<float(std::size_t, std::size_t)>& width);
// The same with the text's break chances already found.
std::vector<LineSpan> wrapLines(std::string_view utf8, const std::vector<BreakChance>& chances, float maxWidth,
                                const std::function<float(std::size_t, std::size_t)>& width);

// A text measured at a pixel size, on one line or wrapped to a width.
struct TextExtent {
    float w = 0, h = 0;
    int lines = 0;
    bool split = false;  // a line ends inside a phrase
};
struct FitRequest {
    float maxW = 0, maxH = 0;   // the box, in pixels
    int preferredPx = 16;       // the size the text is meant to have
    int minPx = 8;              // smaller than this it is not read
    int maxLines = 2;           // a caption or mark takes no more lines than this
    bool shrinkFirst = true;    // a caption: smaller type on one line before a second line
};
struct FitChoice {
    int px = 16;
    bool wrap = false;  // wrapped at the box's width
    bool fits = true;   // false: even at minPx it is larger than the box
};
// The largest size at which the text fits the box: (a caption) on one line down to about
// four fifths of its size, then wrapped in up to maxLines lines between phrases down to minPx,
// then wrapped inside a phrase too where it must.
FitChoice fitText(const FitRequest& r, const std::function<TextExtent(int px, bool wrap)>& measure);

}  // namespace plat::sdl
