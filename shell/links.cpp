/*
 * Checks a link before handing it to the platform's URL opener, and builds mailto links from raw
 * text. openLink tests the scheme, then control characters, then whether an opener exists, and
 * logs each refusal. The builders work byte by byte and only return strings.
 */
#include "shell/links.h"

#include <array>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/url_opener.h"

namespace shelllinks {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The high four bits give the first digit and the low four the second, so 0xE3 becomes %E3. The
// unsigned parameter keeps the table index from going negative.
void escape(std::string& out, unsigned char c) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0x0f];
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool allowedScheme(std::string_view url) {
    const size_t colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += lower(c);
    static constexpr std::array<std::string_view, 3> kAllowed = {"https", "http", "mailto"};
    for (std::string_view a : kAllowed)
        if (scheme == a) return true;
    return false;
}

bool openLink(std::string_view url) {
    const std::string text(url);
    if (!allowedScheme(url)) {
        plat::Log::error("開けないリンクです (https, http, mailto のみ) url=" + text);
        return false;
    }
    // Read as unsigned, so UTF-8 bytes from 0x80 up do not compare as negative and get refused.
    for (unsigned char c : url)
        if (c < 0x20 || c == 0x7f) {
            plat::Log::error("リンクに制御文字があります url=" + text);
            return false;
        }
    plat::Engine* e = plat::Engine::current();
    plat::UrlOpener* opener = e ? e->service<plat::UrlOpener>() : nullptr;
    if (!opener) {
        plat::Log::error("リンクを開く仕組みがありません url=" + text);
        return false;
    }
    plat::Log::info("リンクを開きます url=" + text);
    if (!opener->open(text)) {
        plat::Log::error("リンクを開けませんでした url=" + text);
        return false;
    }
    return true;
}

// A space becomes %20 here, not the plus sign formEncode uses.
std::string encodeMailAddress(std::string_view address) {
    std::string out;
    for (unsigned char c : address) {
        if (unreserved(c) || c == '@') out += static_cast<char>(c);
        else escape(out, c);
    }
    return out;
}

// A plus sign in the text becomes %2B, so it stays distinct from an encoded space.
std::string formEncode(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (unreserved(c)) out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else escape(out, c);
    }
    return out;
}

std::string mailLink(std::string_view address, std::string_view subject) {
    return "mailto:" + encodeMailAddress(address) + "?subject=" + formEncode(subject);
}

}  // namespace shelllinks
