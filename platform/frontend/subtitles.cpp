/*
 * Keeps the words for recent sounds and picks a band for them that overlaps no tappable item,
 * where one is free.
 */
#include "platform/frontend/subtitles.h"

#include <algorithm>

namespace plat::frontend {
namespace {

bool coversATap(const ScreenRect& band, const std::vector<DrawItem>& drawn) {
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const DrawItem& d) { return d.tappable && d.rect.intersectsScreen() && d.rect.overlaps(band); });
}

}  // namespace

ScreenRect Subtitles::bandOver(const std::vector<DrawItem>& drawn) {
    for (const ScreenRect& band : {kBand, kLowBand, kHighBand})
        if (!coversATap(band, drawn)) return band;
    return kBand;
}

void Subtitles::played(const std::string& sound, bool loop, double now) {
    if (loop) {
        // Only loops update loop_, so an effect in between does not make the same loop be told
        // again, while loops A, B, A tell A twice.
        if (sound == loop_) return;
        loop_ = sound;
    }
    const auto it = words_.find(sound);
    lines_.push_back({"♪ " + (it == words_.end() ? sound : it->second), now + kSeconds});
    // A third line pushes out the oldest, even before its time is up.
    if (lines_.size() > kAtOnce) lines_.erase(lines_.begin());
}

std::string Subtitles::shown(double now) {
    std::erase_if(lines_, [now](const Line& l) { return l.until <= now; });
    std::string out;
    for (const Line& l : lines_) out += (out.empty() ? "" : "　") + l.words;
    return out;
}

}  // namespace plat::frontend
