/*
 * Looks up the engine's preferences store afresh on each call; without one, reads give their
 * fallback and writes do nothing beyond the log line.
 */
#include "shell/shell_prefs.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"
#include "shell/number_text.h"

namespace shellprefs {

plat::Preferences* store(std::string_view caller) {
    plat::Engine* e = plat::Engine::current();
    plat::Preferences* p = e ? e->service<plat::Preferences>() : nullptr;
    if (!p) plat::Log::error(std::string(caller) + ": no preferences store");
    return p;
}

std::string getString(std::string_view key, std::string_view fallback) {
    plat::Preferences* p = store(key);
    return p ? p->getString(key, fallback) : std::string(fallback);
}

// The text fallback is parsed like a stored value, so without a store "3" yields 3; fallbackValue
// counts only when the text obtained is not a number.
int getNumber(std::string_view key, std::string_view fallback, int fallbackValue) {
    return parseIntOr(key, getString(key, fallback), fallbackValue);
}

void setString(std::string_view key, std::string_view value) {
    plat::Preferences* p = store(key);
    if (!p) return;
    p->setString(key, value);
    if (!p->flush()) plat::Log::error(std::string(key) + ": the store refused the write: " + p->lastError());
}

}  // namespace shellprefs
