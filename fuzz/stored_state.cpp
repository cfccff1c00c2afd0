// The saved game state: Base64 text of an MS-NRBF string dictionary. Whatever the reader accepts
// must write back and read again to the same entries, and whatever the game writes must read back.
#include <set>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"

namespace {

using plat::nrbf::StringPairs;

// The entries of an accepted stream survive a write and a read unchanged, and the writer gives
// the same bytes for them each time.
void readBack(std::string_view bytes) {
    const plat::nrbf::ReadResult read = plat::nrbf::readStringDictionary(bytes);
    if (!read.ok) {
        FUZZ_CHECK(!read.error.empty(), "a refused stream carries its reason");
        FUZZ_CHECK(read.entries.empty(), "a refused stream yields no entries");
        return;
    }
    std::set<std::string_view> keys;
    for (const auto& [key, value] : read.entries) FUZZ_CHECK(keys.insert(key).second, "accepted keys are unique");

    const std::string written = plat::nrbf::writeStringDictionary(read.entries);
    const plat::nrbf::ReadResult again = plat::nrbf::readStringDictionary(written);
    FUZZ_CHECK(again.ok, "the writer's stream of accepted entries reads back");
    FUZZ_CHECK(again.entries == read.entries, "accepted entries read back unchanged and in order");
    FUZZ_CHECK(plat::nrbf::writeStringDictionary(again.entries) == written, "the writer is deterministic");
}

// Texts split at zero bytes, paired into entries with the first of each key kept: any state the
// game may hold, empty texts, long ones and texts shared between keys and values included.
StringPairs entriesOf(std::string_view data) {
    const std::vector<std::string_view> texts = porumea::fuzz::piecesAtZero(data);
    StringPairs entries;
    std::set<std::string_view> keys;
    for (size_t i = 0; i + 1 < texts.size(); i += 2)
        if (keys.insert(texts[i]).second) entries.emplace_back(texts[i], texts[i + 1]);
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    const std::string_view input = porumea::fuzz::text(data, size);

    // The input as the stream itself.
    readBack(input);

    // The input as the text kept in the preferences store.
    if (auto bytes = plat::base64::decode(input)) {
        readBack(*bytes);
        const std::string encoded = plat::base64::encode(*bytes);
        FUZZ_CHECK(plat::base64::decode(encoded) == bytes, "Base64 text decodes to what it encodes");
    }
    FUZZ_CHECK(plat::base64::decode(plat::base64::encode(input)) == std::string(input), "Base64 round trip");

    // The input as the state the game writes.
    const StringPairs entries = entriesOf(input);
    const std::string stored = plat::base64::encode(plat::nrbf::writeStringDictionary(entries));
    const auto bytes = plat::base64::decode(stored);
    FUZZ_CHECK(bytes.has_value(), "a stored state is Base64 text");
    const plat::nrbf::ReadResult read = plat::nrbf::readStringDictionary(*bytes);
    FUZZ_CHECK(read.ok, "every state the game writes reads back");
    FUZZ_CHECK(read.entries == entries, "a written state reads back unchanged and in order");
    return 0;
}
