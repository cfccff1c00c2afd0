#pragma once
#include <string>
#include <string_view>

namespace plat {
class Preferences;
}

// The preferences store of the running engine, and the shell's reads of its settings entries.
namespace shellprefs {

// Null (and an error line naming the caller) when the engine has no store.
plat::Preferences* store(std::string_view caller);
std::string getString(std::string_view key, std::string_view fallback);
// A settings entry that should hold a decimal integer: the fallback, with a log line, when it
// does not.
int getNumber(std::string_view key, std::string_view fallback, int fallbackValue);
// Writes a string entry and flushes the store at once.
void setString(std::string_view key, std::string_view value);

}  // namespace shellprefs
