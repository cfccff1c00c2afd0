#pragma once
#include <optional>
#include <string>
#include <string_view>

// The "key<TAB>value" lines the tool prints and reads. Backslash, tab, line feed and carriage
// return are written as \\, \t, \n and \r, so every entry is one line and reads back exactly.
namespace porumea::tool {

std::string escapeEntryText(std::string_view text);
// nullopt for a backslash that starts none of the four escapes.
std::optional<std::string> unescapeEntryText(std::string_view text);

}  // namespace porumea::tool
