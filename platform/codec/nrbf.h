#pragma once
#include <string>
#include <string_view>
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
