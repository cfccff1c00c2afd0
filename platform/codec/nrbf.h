#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The .NET binary serialization stream (MS-NRBF) of a Dictionary<string,string>, the form
// the stored game state has always been kept in.
namespace plat::nrbf {

// Entries in dictionary order; keys are unique.
using StringPairs = std::vector<std::pair<std::string, std::string>>;

// The stream BinaryFormatter writes for a Dictionary<string,string> with the default comparer
// (mscorlib 4.0.0.0 type names), holding the entries in the given order. Equal texts are
// written once and referenced afterwards. An empty dictionary is written as a cleared one (a
// hash size of 3 and an empty pair array), which every runtime's reader accepts. Keys are
// expected to be unique; the writer does not check.
std::string writeStringDictionary(const StringPairs& entries);

// The stream of writeStringDictionary kept up to date as entries change: a change rewrites only
// the entries it reaches (the entry itself, in place, when its new value is a text written
// before it; from that entry to the end otherwise) and the three counts of the dictionary, and
// it says which bytes those were, so a copy of the stream elsewhere can be mended in part. At
// any moment bytes() equals writeStringDictionary(entries()).
class StringDictionaryWriter {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);
    // What changed since the last takeChanges(): ranges [from, to) of bytes that kept their place,
    // in order and apart, and, when the stream's length changed, where the bytes begin to differ
    // (npos when it did not); every range lies before that.
    struct Changes {
        std::vector<std::pair<size_t, size_t>> ranges;
        size_t tailFrom = npos;
        bool empty() const { return ranges.empty() && tailFrom == npos; }
    };

    explicit StringDictionaryWriter(StringPairs entries = {});
    StringDictionaryWriter(const StringDictionaryWriter&) = delete;
    StringDictionaryWriter& operator=(const StringDictionaryWriter&) = delete;

    const StringPairs& entries() const { return entries_; }
    const std::string& bytes() const { return out_; }
    size_t size() const { return entries_.size(); }
    // The value under key; null when key is absent.
    const std::string* find(std::string_view key) const;

    // Sets key's value; a new key goes at the end.
    void set(std::string_view key, std::string_view value);
    // Removes key; false when it is absent.
    bool erase(std::string_view key);
    // Everything anew, in the given order (keys unique).
    void assign(StringPairs entries);

    Changes takeChanges();

private:
    struct Text {
        int32_t id = 0;
        size_t firstSlot = npos;  // where it is first written (2 i for entry i's key, 2 i + 1 for its value)
        size_t keyOf = npos;      // the entry whose key it is
    };
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Text& text(std::string_view s);
    void forgetFrom(size_t entry, const std::string* also = nullptr);
    void encodeFrom(size_t entry);
    void writeCounts(size_t oldCount);
    void changed(size_t from, size_t to);

    StringPairs entries_;
    std::string out_;
    std::unordered_map<std::string, Text, TextHash, std::equal_to<>> texts_;
    std::vector<Text*> keyText_;  // entry i's key among texts_, which keeps its elements in place
    std::vector<size_t> offset_;    // where entry i begins; offset_[n] is the end record
    std::vector<int32_t> counter_;  // the id counter as entry i begins; counter_[n] after the last
    size_t versionAt_ = 0, hashSizeAt_ = 0, lengthAt_ = 0;
    std::vector<std::string> forgotten_;
    Changes changes_;
    size_t sizeAtTake_ = 0;
};

struct ReadResult {
    bool ok = false;
    std::string error;  // what is wrong and at which byte, when !ok
    StringPairs entries;
};

// Reads such a stream as any serializer writes it: shared strings by reference, pair records
// after the first by class id, records of either class kind, any library version inside type
// names, and an empty dictionary with no pair array. A null value reads as empty text. The
// root must be a Dictionary of string to string. Corrupt or truncated input, a null or
// repeated key, or records this dictionary cannot contain yield ok = false.
ReadResult readStringDictionary(std::string_view bytes);

}  // namespace plat::nrbf
