#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/codec/nrbf.h"
#include "platform/core/node.h"
#include "platform/core/object.h"

namespace plat {
class Preferences;
}

namespace com::quorbel::adv {

// The stored game state: string keys to string values, written to the preferences store after
// every change, and within a frame once, as the frame ends. The stored text is what writing the
// whole state gives, byte for byte; a save mends it where the state changed. Every operation is
// class-wide and works on the last store created.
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
    // A change not yet written is written before the store goes.
    void onDestroy() override;

    static void set状態(std::string_view key, bool b);
    // 0 or less stores "true", 1 or more "false".
    static void set状態(std::string_view key, int b);
    static void set値(std::string_view key, std::string_view value);
    // Exactly "true" is true; any other stored text is false; an absent key gives b.
    static bool get状態(std::string_view key, bool b);
    static std::string get値(std::string_view key, std::string_view value);
    static void delete状態(std::string_view key);
    static void allclear();

    // Writes the state, at once or, within a frame, as the frame ends.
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

    const Entries& 状態リスト() const { return state_.entries(); }
    static std::string entryName(int slot) { return "quorbeldata_" + std::to_string(slot); }
    // Where an unreadable saved state is kept before the first change overwrites it.
    static std::string unreadableEntryName(int slot) { return entryName(slot) + "_unreadable"; }

private:
    struct Stored {
        enum Kind { Absent, Unreadable, Read } kind = Absent;
        Entries entries;
        std::string bytes;    // the stream, when read
        size_t textSize = 0;  // the length of its stored text
        std::string raw;      // the stored text, when unreadable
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

    // Write and flush without a log line of their own; false with the store's reason.
    static bool write(std::string_view prefKey, const Entries& entries, std::string& error);
    bool writeState(std::string& error);
    void saveNow();
    static bool flushed(plat::Preferences& prefs, std::string& error);
    // A run of refused saves is told once, when it begins, and once more when it ends.
    static void noteSaved(bool saved, const std::string& error);

    static plat::Weak<GameStat> instance_;
    static inline std::string scope_;
    static inline bool savingFails_ = false;
    plat::nrbf::StringDictionaryWriter state_;
    // The preferences entry holds state_'s stream as it was at the last save, as text of
    // writtenSize_ characters, so a save mends the text where the stream changed.
    bool written_ = false;
    size_t writtenSize_ = 0;
    bool unsaved_ = false;     // changed in this frame, written as it ends
    bool atFrameEnd_ = false;  // the engine calls it back as each frame ends
    int スロット番号 = 0;
    // Raw text of a saved state that did not read back, kept aside on the next save.
    std::optional<std::string> unreadable_;
};

}  // namespace com::quorbel::adv
