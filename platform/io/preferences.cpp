#include "platform/io/preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {

const PrefValue* Preferences::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::optional<std::string> Preferences::getString(std::string_view key) const {
    const PrefValue* v = find(key);
    if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
    return std::nullopt;
}

std::string Preferences::getString(std::string_view key, std::string_view fallback) const {
    auto v = getString(key);
    return v ? std::move(*v) : std::string(fallback);
}

std::optional<long long> Preferences::getInt(std::string_view key) const {
    const PrefValue* v = find(key);
    if (const auto* n = v ? std::get_if<long long>(v) : nullptr) return *n;
    return std::nullopt;
}

long long Preferences::getInt(std::string_view key, long long fallback) const {
    return getInt(key).value_or(fallback);
}

void Preferences::setString(std::string_view key, std::string_view value) {
    set(key, PrefValue(std::in_place_type<std::string>, value));
}

void Preferences::setInt(std::string_view key, long long value) { set(key, PrefValue(value)); }

void Preferences::set(std::string_view key, PrefValue value) {
    // What is held is what storage will hold after the next flush: an equal value changes nothing.
    if (const PrefValue* held = find(key); held && *held == value) return;
    std::string k(key);
    pending_.entries.insert_or_assign(k, value);
    values_.insert_or_assign(std::move(k), std::move(value));
}

bool Preferences::hasKey(std::string_view key) const { return find(key) != nullptr; }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    pending_.entries.insert_or_assign(std::string(key), std::nullopt);
}

void Preferences::deleteAll() {
    values_.clear();
    pending_.entries.clear();
    pending_.clearAll = true;
}

bool Preferences::flush() {
    std::string error;
    if (!commit(pending_, error)) {
        lastError_ = error.empty() ? "the store refused the write" : std::move(error);
        return false;
    }
    pending_ = {};
    lastError_.clear();
    return true;
}

std::vector<std::string> Preferences::keys() const {
    std::vector<std::string> out;
    out.reserve(values_.size());
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void Preferences::reset(PrefMap stored) {
    values_ = std::move(stored);
    pending_ = {};
}

bool MemoryPreferences::commit(const PrefChanges& changes, std::string& error) {
    ++flushes_;
    if (refuse_) {
        error = "flushes are refused";
        return false;
    }
    if (changes.clearAll) stored_.clear();
    for (const auto& [k, v] : changes.entries) {
        if (v)
            stored_.insert_or_assign(k, *v);
        else
            stored_.erase(k);
    }
    return true;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/porumea";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return (home.empty() ? std::string(".") : home) + "/.local/share/porumea";
}

}  // namespace plat
