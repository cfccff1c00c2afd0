#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::sdl {

// One face of a font file and the characters it has, as fontconfig reads them.
class FontSource {
public:
    // The face of a file, read by fontconfig; nullopt when it is no font.
    static std::optional<FontSource> of(const std::string& file, int index = 0);

    const std::string& file() const { return file_; }
    int index() const { return index_; }
    // A colour bitmap font (emoji): it renders at its own size only, to be scaled.
    bool colour() const { return colour_; }
    bool has(char32_t c) const;

private:
    std::string file_;
    int index_ = 0;
    bool colour_ = false;
    std::shared_ptr<void> charset_;  // FcCharSet
    friend std::vector<FontSource> fallbackFonts();
};

// A font file that holds Japanese: $PORUMEA_FONT when it names a file, else what fontconfig
// matches for Japanese, else one of the usual places Debian's Japanese fonts install to.
std::optional<std::string> findJapaneseFont();
// DejaVu Sans (else the usual sans-serif font), for the frontend's own ASCII labels.
std::optional<std::string> findLabelFont();
// A colour emoji font for icons: PORUMEA_EMOJI_FONT, else Noto Color Emoji where installed.
std::optional<std::string> findEmojiFont();
// The fonts fontconfig sorts for Japanese sans-serif text, each adding characters the ones
// before it lack: where a character the main font lacks is found. Colour fonts are left out.
std::vector<FontSource> fallbackFonts();

}  // namespace plat::sdl
