/*
 * Reads a whole decimal integer from trimmed text and gives the fallback when anything else is
 * left over.
 */
#include "shell/number_text.h"

#include <charconv>
#include <string>

#include "platform/core/log.h"

namespace {

std::string_view trimmed(std::string_view s) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

int parseIntOr(std::string_view key, std::string_view text, int fallback) {
    std::string_view t = trimmed(text);
    // from_chars accepts a minus but no plus. The digit test keeps "+-5" from being read as -5.
    if (t.size() > 1 && t[0] == '+' && t[1] >= '0' && t[1] <= '9') t.remove_prefix(1);
    int value = 0;
    const char* end = t.data() + t.size();
    auto [p, ec] = std::from_chars(t.data(), end, value);
    // Requiring p to reach the end refuses "12px", which would otherwise read as 12.
    if (t.empty() || ec != std::errc() || p != end) {
        plat::Log::error("数値として読めません key=" + std::string(key) + " value=" + std::string(text) +
                         " default=" + std::to_string(fallback));
        return fallback;
    }
    return value;
}
