#include "platform/sdl/font_finder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace plat::sdl {
namespace {

bool isFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::string fcMatch(const char* pattern) {
    FILE* p = popen((std::string("fc-match -f '%{file}\\n%{lang}' '") + pattern + "' 2>/dev/null").c_str(), "r");
    if (!p) return "";
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
    return out;
}

std::optional<std::string> askFontconfig() {
    const std::string out = fcMatch(":lang=ja");
    const size_t eol = out.find('\n');
    if (eol == std::string::npos) return std::nullopt;
    const std::string file = out.substr(0, eol);
    // fontconfig answers with some font even when none covers Japanese.
    const std::string langs = "|" + out.substr(eol + 1) + "|";
    if (langs.find("|ja|") == std::string::npos || !isFile(file)) return std::nullopt;
    return file;
}

}  // namespace

std::optional<std::string> findJapaneseFont() {
    if (const char* env = std::getenv("PORUMEA_FONT"); env && isFile(env)) return std::string(env);
    if (auto f = askFontconfig()) return f;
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
    const std::string out = fcMatch("sans");
    const std::string file = out.substr(0, out.find('\n'));
    if (isFile(file)) return file;
    return std::nullopt;
}

std::optional<std::string> findEmojiFont() {
    if (const char* env = std::getenv("PORUMEA_EMOJI_FONT"); env && isFile(env)) return std::string(env);
    const std::string known = "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf";
    if (isFile(known)) return known;
    const std::string out = fcMatch("Noto Color Emoji");
    const std::string file = out.substr(0, out.find('\n'));
    // fontconfig answers with some font whatever is asked; only an emoji font will do.
    if (file.find("Emoji") != std::string::npos && isFile(file)) return file;
    return std::nullopt;
}

}  // namespace plat::sdl
