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
//
// Stages reuse each other's key names ("itm_gun", "proc_Ex_1入力成功", ...), so every key but the
// two global ones is kept under the running stage's scope: with the scope "st3", set状態("k")
// stores "st3/k". Each stage script sets its scope when it is created, the boot and title screens
// set it empty; the select screen, which may lie over a stage, leaves it as it was. allclear
// empties every scope.
class GameStat : public plat::Component {
public:
    using Entries = std::vector<std::pair<std::string, std::string>>;

    static GameStat* instance() { return instance_.get(); }

    // The keys every stage shares: the current stage and the highest stage cleared.
    static bool isGlobalKey(std::string_view key) { return key == "ステージ" || key == "最終クリア"; }
    // The scope is the stage scene's short name ("st0"), or empty outside a stage.
    static void setステージ範囲(std::string_view stage) { scope_ = stage; }
    static const std::string& getステージ範囲() { return scope_; }
    // The name key is stored under in the current scope.
    static std::string storedName(std::string_view key);
    // The value of key read through the current scope, without logging; none when absent.
    std::optional<std::string> value(std::string_view key) const;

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

    // Whether the last save of the state was refused (a full disk, a folder made read-only):
    // the state stays in memory and each change tries again; the save notice shows meanwhile.
    static bool savingFails() { return savingFails_; }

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
    // A state saved before stages had scopes holds stage 0's keys bare (the only stage that kept
    // any then); they are read as that stage's, so an old save keeps its progress.
    static constexpr std::string_view kUnscopedStage = "st0";
    static Entries adoptUnscoped(Entries entries);
    static GameStat* live(std::string_view operation);
    const std::string* find(std::string_view key) const;
    void put(std::string_view key, std::string_view value);
    void replaceAll(Entries entries);

    // Writes the state without a log line of its own; false with the store's reason.
    static bool write(std::string_view prefKey, const Entries& entries, std::string& error);
    // A run of refused saves is told once, when it begins, and once more when it ends.
    static void noteSaved(bool saved, const std::string& error);

    static plat::Weak<GameStat> instance_;
    static inline std::string scope_;
    static inline bool savingFails_ = false;
    Entries entries_;
    std::unordered_map<std::string, size_t> index_;
    int スロット番号 = 0;
    // Raw text of a saved state that did not read back, kept aside on the next save.
    std::optional<std::string> unreadable_;
};

}  // namespace com::quorbel::adv
