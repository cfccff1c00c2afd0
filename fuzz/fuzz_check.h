#pragma once
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string_view>
#include <vector>

// A property of a fuzz target that failed: the message, then abort(), which libFuzzer reports as
// a crash and saves the input for.
#define FUZZ_CHECK(condition, message)                                                          \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, message); \
            std::abort();                                                                       \
        }                                                                                       \
    } while (0)

namespace porumea::fuzz {

inline std::string_view text(const unsigned char* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The texts between zero bytes, empty ones included; an empty input is no text.
inline std::vector<std::string_view> piecesAtZero(std::string_view data) {
    std::vector<std::string_view> pieces;
    for (size_t at = 0; at < data.size();) {
        const size_t zero = std::min(data.find('\0', at), data.size());
        pieces.push_back(data.substr(at, zero - at));
        at = zero + 1;
    }
    return pieces;
}

}  // namespace porumea::fuzz
