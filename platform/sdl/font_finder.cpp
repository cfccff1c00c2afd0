/*
 * Picks font files through fontconfig, with fixed paths and environment variables beside it. The
 * find functions each return one path or nullopt, and check that a path is a regular file before
 * returning it. fallbackFonts instead returns an ordered list of FontSource, each with its own
 * hold on a character set, so has() can be asked after the fontconfig patterns are gone. Both
 * routes build their query with parsed().
 */
#include "platform/sdl/font_finder.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace plat::sdl {
namespace {

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// Both substitutions must run before matching or sorting: the first applies the configuration's
// rules, the second fills in defaults for what the pattern leaves open. The result is null when
// the text does not parse.
Pattern parsed(const char* pattern) {
    Pattern p(FcNameParse(reinterpret_cast<const FcChar8*>(pattern)), &FcPatternDestroy);
    if (!p) return p;
    FcConfigSubstitute(nullptr, p.get(), FcMatchPattern);
    FcDefaultSubstitute(p.get());
    return p;
}

// A missing property gives an empty string, which isFile() then rejects. The text belongs to the
// pattern, so it is copied out here.
std::string stringOf(FcPattern* p, const char* object) {
    FcChar8* s = nullptr;
    return FcPatternGetString(p, object, 0, &s) == FcResultMatch && s ? reinterpret_cast<const char*>(s) : "";
}

// The best match for pattern, as fontconfig answers it (some font, whatever is asked).
Pattern matched(const char* pattern) {
    Pattern p = parsed(pattern);
    if (!p) return p;
    FcResult result = FcResultNoMatch;
    return Pattern(FcFontMatch(nullptr, p.get(), &result), &FcPatternDestroy);
}

bool coversJapanese(FcPattern* font) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch || !langs) return false;
    return FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

// The set read from the pattern is owned by the pattern. FcCharSetCopy takes a further reference,
// which the deleter drops once the last FontSource sharing it is gone.
std::shared_ptr<void> charsetOf(FcPattern* font) {
    FcCharSet* set = nullptr;
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &set) != FcResultMatch || !set) return nullptr;
    return {FcCharSetCopy(set), [](void* s) { FcCharSetDestroy(static_cast<FcCharSet*>(s)); }};
}

bool isColour(FcPattern* font) {
    FcBool colour = FcFalse;
    return FcPatternGetBool(font, FC_COLOR, 0, &colour) == FcResultMatch && colour;
}

}  // namespace

// The index selects a face within the file, as a .ttc collection holds several. fontconfig reads
// the file directly, so the font need not be installed; nullopt means it could not read that face.
std::optional<FontSource> FontSource::of(const std::string& file, int index) {
    if (!isFile(file)) return std::nullopt;
    int count = 0;
    Pattern p(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), index, nullptr, &count),
              &FcPatternDestroy);
    if (!p) return std::nullopt;
    FontSource f;
    f.file_ = file;
    f.index_ = index;
    f.colour_ = isColour(p.get());
    f.charset_ = charsetOf(p.get());
    return f;
}

bool FontSource::has(char32_t c) const {
    return charset_ && FcCharSetHasChar(static_cast<FcCharSet*>(charset_.get()), c);
}

std::optional<std::string> findJapaneseFont() {
    // A variable that names no regular file is ignored, and the search goes on.
    if (const char* env = std::getenv("PORUMEA_FONT"); env && isFile(env)) return std::string(env);
    // fontconfig answers with some font even when none covers Japanese.
    if (Pattern font = matched(":lang=ja"); font && coversJapanese(font.get())) {
        const std::string file = stringOf(font.get(), FC_FILE);
        if (isFile(file)) return file;
    }
    for (const char* known : {
             "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
             "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
             "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
             "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
             "/usr/share/fonts/truetype/takao-gothic/TakaoGothic.ttf",
         })
        if (isFile(known)) return std::string(known);
    return std::nullopt;
}

std::optional<std::string> findLabelFont() {
    // DejaVu Sans draws the low glyphs of names ('_', 'g') whole; any sans-serif font otherwise.
    Pattern font = matched("DejaVu Sans");
    // fontconfig substitutes another font when this one is not installed, so the family name tells
    // whether the answer is really the one asked for.
    if (!font || stringOf(font.get(), FC_FAMILY) != "DejaVu Sans") font = matched("sans");
    const std::string file = font ? stringOf(font.get(), FC_FILE) : "";
    if (isFile(file)) return file;
    return std::nullopt;
}

std::optional<std::string> findEmojiFont() {
    if (const char* env = std::getenv("PORUMEA_EMOJI_FONT"); env && isFile(env)) return std::string(env);
    const std::string known = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (isFile(known)) return known;
    Pattern font = matched("Noto Color Emoji");
    const std::string file = font ? stringOf(font.get(), FC_FILE) : "";
    // Only an emoji font will do.
    if (file.find("Emoji") != std::string::npos && isFile(file)) return file;
    return std::nullopt;
}

std::vector<FontSource> fallbackFonts() {
    std::vector<FontSource> out;
    Pattern p = parsed("sans-serif:lang=ja");
    if (!p) return out;
    FcResult result = FcResultNoMatch;
    // Trimmed: a font that adds no character to those before it is left out.
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontSort(nullptr, p.get(), FcTrue, nullptr, &result),
                                                              &FcFontSetDestroy);
    if (!set) return out;
    std::set<std::pair<std::string, int>> seen;
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        if (isColour(font)) continue;
        FontSource f;
        f.file_ = stringOf(font, FC_FILE);
        FcPatternGetInteger(font, FC_INDEX, 0, &f.index_);
        f.charset_ = charsetOf(font);
        // The file and index together identify a face: index 0 and index 1 of one collection both
        // stay, while a second index 0 is dropped. insert() comes last, so only faces that passed
        // the other checks are recorded.
        if (!isFile(f.file_) || !f.charset_ || !seen.insert({f.file_, f.index_}).second) continue;
        out.push_back(std::move(f));
    }
    return out;
}

}  // namespace plat::sdl
