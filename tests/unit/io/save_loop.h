#pragma once
#include <string>

#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/io/preferences.h"

// One generation of the save loop: every entry carries the generation number, so a store read
// back after a kill shows at once whether a flush was torn.
namespace save_loop {

constexpr int kEntriesOfEachType = 25;
// Large enough to span many pages, so a kill can land between page writes of one flush.
constexpr size_t kBlobSize = 64 * 1024;
// The saved game state, as the game stores it, grows and shrinks from generation to generation
// between one page and about ten, so its overflow chain is lengthened, shortened and rewritten.
constexpr int kMaxStateKeys = 600;

inline std::string textKey(int i) { return "text_" + std::to_string(i); }
inline std::string numberKey(int i) { return "番号_" + std::to_string(i); }
inline std::string textFor(long long n) { return "generation " + std::to_string(n); }
inline std::string blobFor(long long n) {
    return std::string(kBlobSize, static_cast<char>('a' + n % 26)) + std::to_string(n);
}
inline const char* kStateKey = "quorbeldata_0";
inline plat::nrbf::StringPairs stateFor(long long n) {
    plat::nrbf::StringPairs state;
    const long long keys = 1 + (n * 7919) % kMaxStateKeys;
    for (long long i = 0; i < keys; ++i)
        state.emplace_back("st" + std::to_string(i % 16) + "_z_itm_鍵_" + std::to_string(i), "g" + std::to_string(n));
    return state;
}
inline std::string storedStateFor(long long n) {
    return plat::base64::encode(plat::nrbf::writeStringDictionary(stateFor(n)));
}

inline void write(plat::Preferences& p, long long n) {
    for (int i = 0; i < kEntriesOfEachType; ++i) {
        p.setString(textKey(i), textFor(n));
        p.setInt(numberKey(i), n);
    }
    // Rewritten in place where it keeps its length, as the stored game state is, else whole.
    const std::string blob = blobFor(n);
    if (!p.editString("blob", 0, blob, false) || p.getString("blob") != blob) p.setString("blob", blob);
    p.setString(kStateKey, storedStateFor(n));
    p.setInt("generation", n);
}

// Empty when every entry belongs to generation n, else the first entry that does not.
inline std::string mismatch(const plat::Preferences& p, long long n) {
    for (int i = 0; i < kEntriesOfEachType; ++i) {
        if (p.getString(textKey(i)) != textFor(n)) return textKey(i) + " = " + p.getString(textKey(i), "(absent)");
        if (p.getInt(numberKey(i)) != n) return numberKey(i) + " = " + std::to_string(p.getInt(numberKey(i), -1));
    }
    if (p.getString("blob") != blobFor(n)) return "blob";
    const auto stored = p.getString(kStateKey);
    const auto bytes = stored ? plat::base64::decode(*stored) : std::nullopt;
    const auto state = bytes ? plat::nrbf::readStringDictionary(*bytes) : plat::nrbf::ReadResult{};
    if (!state.ok || state.entries != stateFor(n)) return std::string(kStateKey) + (state.ok ? "" : " unreadable");
    if (p.getInt("generation") != n) return "generation";
    return {};
}

}  // namespace save_loop
