#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/frontend/draw_list.h"

namespace plat::frontend {

// What a player who cannot hear is shown of the sounds: each sound's words ("♪ 正解") for a
// short while, the latest few side by side, on the band between the item box and the footer
// banner, where they cover nothing a player needs; on a screen whose buttons reach down into
// that band (the title, the clear and select screens, which have no banner), just below them;
// over a line of dialogue, whose buttons take both, just above its box. A music loop is told
// once, when it starts.
class Subtitles {
public:
    static constexpr double kSeconds = 1.8;
    static constexpr size_t kAtOnce = 2;
    // The band in reference points: under the item box, above the footer banner.
    static constexpr ScreenRect kBand{40, 1011, 560, 25};
    static constexpr ScreenRect kLowBand{40, 1045, 560, 25};
    static constexpr ScreenRect kHighBand{40, 888, 560, 25};
    // Where the words go over what is drawn: the first of the band, the low band and the high
    // band under which nothing lies that a player taps; the band when each has something.
    static ScreenRect bandOver(const std::vector<DrawItem>& drawn);

    void setWords(std::map<std::string, std::string> words) { words_ = std::move(words); }
    // A sound played at `now` (the engine's time).
    void played(const std::string& sound, bool loop, double now);
    // The words shown at `now`; empty when none.
    std::string shown(double now);

private:
    struct Line {
        std::string words;
        double until;
    };
    std::map<std::string, std::string> words_;
    std::vector<Line> lines_;
    std::string loop_;
};

}  // namespace plat::frontend
