/*
 * Holds preferences in memory and tracks what differs from storage. Reads come from values_; each
 * change also marks its key in pending_, and deleteAll sets clearAll_ instead. flush() turns these
 * marks into one change set for the subclass's commit() and forgets them only when that succeeds.
 * The file also has the in-memory store and the choice of the default data folder.
 */
#include "platform/io/preferences.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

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

const std::string* Preferences::stringAt(std::string_view key) const {
    const PrefValue* v = find(key);
    return v ? std::get_if<std::string>(v) : nullptr;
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
    // A fresh Pending means the whole value is written, which replaces any parts noted by earlier
    // edits.
    pending_.insert_or_assign(k, Pending{});
    values_.insert_or_assign(std::move(k), std::move(value));
}

namespace {
// Past this many parts an entry is cheaper to write whole.
constexpr size_t kMostParts = 64;
}  // namespace

// Edits the held string in place and notes which range changed. Parts are usable only while
// storage holds a string of the same length; otherwise the entry falls back to being written
// whole.
bool Preferences::editString(std::string_view key, size_t at, std::string_view text, bool toEnd) {
    auto it = values_.find(key);
    auto* held = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    // The position is checked first, so the subtraction cannot wrap. With 10 characters held and
    // toEnd off, 3 characters at 8 are refused.
    if (!held || at > held->size() || (!toEnd && text.size() > held->size() - at)) return false;
    const size_t before = held->size();
    if (toEnd) held->resize(at);
    held->replace(at, text.size(), text);
    auto [p, added] = pending_.try_emplace(std::string(key));
    Pending& change = p->second;
    // A key with no earlier change matches storage, unless everything is to be cleared first: then
    // there is nothing left to patch.
    if (added) change.whole = clearAll_ || held->size() != before;
    else if (held->size() != before) change.whole = true;
    if (change.whole) {
        change.parts.clear();
        return true;
    }
    auto& parts = change.parts;
    const std::pair<size_t, size_t> part{at, at + text.size()};
    auto next = std::lower_bound(parts.begin(), parts.end(), part);
    next = parts.insert(next, part);
    // Keep the parts in order and apart.
    if (next != parts.begin() && std::prev(next)->second >= next->first) {
        // Ranges that overlap or touch become one: [2, 5) followed by [4, 8) gives [2, 8).
        std::prev(next)->second = std::max(std::prev(next)->second, next->second);
        next = std::prev(parts.erase(next));
    }
    // A long part can swallow several that follow: [3, 8) before [4, 5) and [7, 9) ends as [3, 9).
    while (std::next(next) != parts.end() && next->second >= std::next(next)->first) {
        next->second = std::max(next->second, std::next(next)->second);
        parts.erase(std::next(next));
    }
    if (parts.size() > kMostParts) {
        change.whole = true;
        parts.clear();
    }
    return true;
}

bool Preferences::hasKey(std::string_view key) const { return find(key) != nullptr; }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    // The mark outlives the value: flush() finds no value for the key and passes null, which means
    // deletion.
    pending_.insert_or_assign(std::string(key), Pending{});
}

void Preferences::deleteAll() {
    values_.clear();
    // Earlier marks are moot once storage is cleared. Changes made after this are marked anew and
    // applied on top.
    pending_.clear();
    clearAll_ = true;
}

bool Preferences::flush() {
    PrefChanges changes;
    changes.clearAll = clearAll_;
    for (const auto& [key, change] : pending_) {
        PrefChange& out = changes.entries[key];
        // Points into values_ rather than copying, so it holds only while commit() runs and the
        // map is unchanged.
        out.value = find(key);
        if (!change.whole) out.parts = change.parts;
    }
    std::string error;
    if (!commit(changes, error)) {
        lastError_ = error.empty() ? "the store refused the write" : std::move(error);
        // The marks stay, so the next flush sends these changes again together with newer ones.
        return false;
    }
    pending_.clear();
    clearAll_ = false;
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
    pending_.clear();
    clearAll_ = false;
}

bool MemoryPreferences::commit(const PrefChanges& changes, std::string& error) {
    ++flushes_;
    // Checked before stored_ is touched, which keeps a refused flush from leaving half its
    // changes.
    if (refuse_) {
        error = "flushes are refused";
        return false;
    }
    if (changes.clearAll) stored_.clear();
    for (const auto& [k, change] : changes.entries) {
        if (!change.value) {
            stored_.erase(k);
            continue;
        }
        auto it = stored_.find(k);
        auto* held = it == stored_.end() ? nullptr : std::get_if<std::string>(&it->second);
        const auto* now = std::get_if<std::string>(change.value);
        // Patching needs a string of equal length on both sides; anything else is replaced whole.
        if (change.parts.empty() || !held || !now || held->size() != now->size()) {
            stored_.insert_or_assign(k, *change.value);
            continue;
        }
        // Offsets mean the same in both strings, so each range is copied to where it came from.
        for (const auto& [from, to] : change.parts) held->replace(from, to - from, *now, from, to - from);
    }
    return true;
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/porumea";
    std::string home;
    // An empty HOME counts as unset. The password database is asked next, and failing that the
    // path starts at the working directory.
    if (const char* h = std::getenv("HOME"); h && h[0]) {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    return (home.empty() ? std::string(".") : home) + "/.local/share/porumea";
}

}  // namespace plat
