#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

}  // namespace porumea::fuzz
