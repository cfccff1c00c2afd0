// The saved game state as the game keeps it between saves: a stream mended where it changed,
// and its Base64 text mended where the stream said so. After changes of any kind, both must be
// what writing the state whole gives.
#include <algorithm>
#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"

namespace {

// The input split at zero bytes as changes in turn: a pair sets a key, a key without a value takes
// it out. Texts shared between keys and values, keys equal to values and empty texts are where
// ids and references move.
void mendedAlong(std::string_view data) {
    const std::vector<std::string_view> texts = porumea::fuzz::piecesAtZero(data);
    plat::nrbf::StringDictionaryWriter writer;
    std::string text = plat::base64::encode(writer.bytes());
    writer.takeChanges();
    // Each change is checked against the whole stream: a hundred or so keep a run short.
    const size_t changes = std::min<size_t>(texts.size(), 256);
    for (size_t i = 0; i < changes; i += 2) {
        if (i + 1 < changes) writer.set(texts[i], texts[i + 1]);
        else writer.erase(texts[i]);
        const std::string& bytes = writer.bytes();
        FUZZ_CHECK(bytes == plat::nrbf::writeStringDictionary(writer.entries()), "a mended stream is the whole one");
        const auto changed = writer.takeChanges();
        for (const auto& [from, to] : changed.ranges) {
            const plat::base64::Span span = plat::base64::encodeSpan(bytes, from, to);
            text.replace(span.at, span.text.size(), span.text);
        }
        if (changed.tailFrom != plat::nrbf::StringDictionaryWriter::npos) {
            const plat::base64::Span span = plat::base64::encodeSpan(bytes, changed.tailFrom, bytes.size());
            text.resize(span.at);
            text += span.text;
        }
        FUZZ_CHECK(text == plat::base64::encode(bytes), "the text mended where the stream changed is its text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    mendedAlong(porumea::fuzz::text(data, size));
    return 0;
}
