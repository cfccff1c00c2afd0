/*
 * Builds request addresses by putting percent-encoded values into "#name#" placeholders;
 * requestParams supplies the common pairs and replaceUrl fills them in.
 */
#include "env/util.h"

#include "env/constans.h"

namespace com::quorbel {

std::string Util::percentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Unsigned, so that bytes from 0x80 up give a valid index into kHex. A "#" becomes %23, and
    // each byte of a multi-byte character is encoded separately.
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
        }
    }
    return out;
}

std::string Util::replaceUrl(std::string url, const UrlParams& param) {
    for (const auto& [name, value] : param) {
        const std::string placeholder = "#" + name + "#";
        const std::string encoded = percentEncode(value);
        // The search resumes behind the inserted value, so inserted text is not scanned again.
        for (size_t at = url.find(placeholder); at != std::string::npos;
             at = url.find(placeholder, at + encoded.size())) {
            url.replace(at, placeholder.size(), encoded);
        }
    }
    return url;
}

UrlParams Util::requestParams() {
    using adv::Constans;
    // Names must match the template's placeholders exactly, including case.
    return {{"OS", std::string(Constans::OS)},
            {"バージョン", std::string(Constans::バージョン)},
            {"aid", std::string(Constans::aid)}};
}

}  // namespace com::quorbel
