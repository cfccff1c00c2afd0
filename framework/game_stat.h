#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/node.h"
#include "platform/core/object.h"

namespace plat {
class Preferences;
}

namespace com::quorbel::adv {

// The stored game state: string keys to string values, written whole to the preferences store
// after every change. Every operation is class-wide and works on the last store created.
class GameStat : public plat::Component {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static GameStat* instance() { return instance_.get(); }

    // Creation loads the state anew from the preferences store.
    void awake() override;

    static void set状態(std::string_view key, bool b);
    // 0 or less stores "true", 1 or more "false".
    static void set状態(std::string_view key, int b);
    static void set値(std::string_view key, std::string_view value);
    // Exactly "true" is true; any other stored text is false; an absent key gives b.
    static bool get状態(std::string_view key, bool b);
    static std::string get値(std::string_view key, std::string_view value);
    static void delete状態(std::string_view key);
    static void allclear();

    void save();
    void load();
    void setスロット(int i) { スロット番号 = i; }
    int getスロット番号() const { return スロット番号; }

    // The stored form: Base64 of the MS-NRBF dictionary under prefKey, flushed at once.
    // False when the store refuses the write.
    static bool Save(std::string_view prefKey, const Entries& entries);
    // None when there is no such entry or it does not read back as a string dictionary.
    static std::optional<Entries> Load(std::string_view prefKey);

    // One line per entry, in insertion order: key "[" value "]" "\n".
    std::string ToString() const;
    std::string toString() const override { return ToString(); }

    const Entries& 状態リスト() const { return entries_; }
    static std::string entryName(int slot) { return "quorbeldata_" + std::to_string(slot); }
    // Where an unreadable saved state is kept before the first change overwrites it.
    static std::string unreadableEntryName(int slot) { return entryName(slot) + "_unreadable"; }

private:
    struct Stored {
        enum Kind { Absent, Unreadable, Read } kind = Absent;
        Entries entries;
        std::string raw;
        std::string error;
    };
    static Stored readStored(plat::Preferences& prefs, std::string_view prefKey);
    static GameStat* live(std::string_view operation);
    const std::string* find(std::string_view key) const;
    void put(std::string_view key, std::string_view value);
    void replaceAll(Entries entries);

    static plat::Weak<GameStat> instance_;
    Entries entries_;
    std::unordered_map<std::string, size_t> index_;
    int スロット番号 = 0;
    // Raw text of a saved state that did not read back, kept aside on the next save.
    std::optional<std::string> unreadable_;
};

}  // namespace com::quorbel::adv
