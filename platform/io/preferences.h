#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plat {

// One stored entry: a string or an integer. A key holds one entry; the last set wins.
using PrefValue = std::variant<std::string, long long>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// One entry's change since the last flush.
struct PrefChange {
    const PrefValue* value = nullptr;  // what it holds now; null: the key was deleted
    // Empty: the whole value is written. Otherwise only these ranges [from, to) of a string that
    // storage holds at this length differ from what it holds.
    std::vector<std::pair<size_t, size_t>> parts;
};

// What changed since the last flush.
struct PrefChanges {
    bool clearAll = false;  // applied before the entries
    std::map<std::string, PrefChange, std::less<>> entries;
    bool empty() const { return !clearAll && entries.empty(); }
};

// The key-value player preferences. Values set are readable at once and reach storage only with
// flush(); a crash before it loses them. Main thread only.
class Preferences {
public:
    virtual ~Preferences() = default;
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // Typed reads: an entry of the other type reads as absent.
    std::optional<std::string> getString(std::string_view key) const;
    // The string entry itself, without a copy: null when key holds no string. Valid until the
    // next change of the store.
    const std::string* stringAt(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback) const;
    void setString(std::string_view key, std::string_view value);

    std::optional<long long> getInt(std::string_view key) const;
    long long getInt(std::string_view key, long long fallback) const;
    void setInt(std::string_view key, long long value);

    // Rewrites part of a string entry: text replaces as many characters from `at` on, or, with
    // toEnd, everything from `at` on, the entry then ending with text. Where the entry keeps its
    // length, the next flush writes only the parts rewritten, if the store can. False, changing
    // nothing, when key holds no string or the part lies beyond its end.
    bool editString(std::string_view key, size_t at, std::string_view text, bool toEnd);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // Durably commits everything changed since the last flush, all or nothing. When the store
    // refuses the write it returns false, keeps the values in memory and tries them again on the
    // next flush; lastError() then says why.
    bool flush();
    bool hasUnflushedChanges() const { return clearAll_ || !pending_.empty(); }
    const std::string& lastError() const { return lastError_; }

    // Every key, sorted.
    std::vector<std::string> keys() const;

protected:
    Preferences() = default;
    // Replaces every value with what storage holds and forgets unflushed changes.
    void reset(PrefMap stored);
    // Writes the changes all or nothing; on refusal returns false with the reason in error.
    virtual bool commit(const PrefChanges& changes, std::string& error) = 0;

private:
    // An entry changed since the last flush: whole, or in parts of a string of unchanged length.
    struct Pending {
        bool whole = true;
        std::vector<std::pair<size_t, size_t>> parts;
    };

    const PrefValue* find(std::string_view key) const;
    void set(std::string_view key, PrefValue value);

    PrefMap values_;
    std::map<std::string, Pending, std::less<>> pending_;
    bool clearAll_ = false;
    std::string lastError_;
};

// Test double: "storage" is a second map in memory.
class MemoryPreferences : public Preferences {
public:
    MemoryPreferences() = default;

    // While on, every flush is refused.
    void refuseFlushes(bool on) { refuse_ = on; }
    // Calls of flush(), refused ones included.
    int flushCount() const { return flushes_; }
    // What a restart would read back.
    const PrefMap& stored() const { return stored_; }
    // As after a crash and a restart: back to the last flushed values.
    void discardUnflushed() { reset(stored_); }

protected:
    bool commit(const PrefChanges& changes, std::string& error) override;

private:
    PrefMap stored_;
    bool refuse_ = false;
    int flushes_ = 0;
};

// $XDG_DATA_HOME/porumea, or ~/.local/share/porumea when that is unset or not absolute.
std::string defaultDataDir();

}  // namespace plat
