#pragma once
#include <optional>
#include <string>

namespace plat::sdl {

// A font file that holds Japanese: $PORUMEA_FONT when it names a file, else what fontconfig
// matches for Japanese, else one of the usual places Debian's Japanese fonts install to.
std::optional<std::string> findJapaneseFont();
// The usual sans-serif font, for the frontend's own ASCII labels.
std::optional<std::string> findLabelFont();
// A colour emoji font for icons: PORUMEA_EMOJI_FONT, else Noto Color Emoji where installed.
std::optional<std::string> findEmojiFont();

}  // namespace plat::sdl
