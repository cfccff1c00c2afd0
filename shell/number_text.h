#pragma once
#include <string_view>

// A decimal integer from a settings entry or a state value. Blanks around the number and a
// leading sign are accepted; anything else, or a number out of range, gives `fallback` and an
// error line naming the key.
int parseIntOr(std::string_view key, std::string_view text, int fallback);
