#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace plat::base64 {

// Standard alphabet with "=" padding and no line breaks.
std::string encode(std::string_view bytes);

// Skips ASCII white space; anything else outside the alphabet, a length that is not a whole
// number of quads, or "=" anywhere but the last one or two places of the text yields nullopt.
// Bits left over in the last quad are ignored, as most decoders do.
std::optional<std::string> decode(std::string_view text);

}  // namespace plat::base64
