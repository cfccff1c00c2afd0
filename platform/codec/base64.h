#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plat::base64 {

// Standard alphabet with "=" padding and no line breaks.
std::string encode(std::string_view bytes);

// The part of encode(bytes) that the bytes [from, to) reach, in whole groups of four
// characters: where it begins in that text, and its characters (with the padding when it reaches
// the end), so a text encoded before bytes changed there can be mended in place.
struct Span {
    size_t at = 0;
    std::string text;
};
Span encodeSpan(std::string_view bytes, size_t from, size_t to);

// Skips ASCII white space; anything else outside the alphabet, a length that is not a whole
// number of quads, or "=" anywhere but the last one or two places of the text yields nullopt.
// Bits left over in the last quad are ignored, as most decoders do.
std::optional<std::string> decode(std::string_view text);

}  // namespace plat::base64
