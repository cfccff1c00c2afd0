#include "platform/codec/nrbf.h"

#include "platform/codec/nrbf_format.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>

namespace plat::nrbf {
namespace {

using namespace format;

// Appends records to a stream.
class Writer {
public:
    explicit Writer(std::string& out) : out_(out) {}
    void byte(uint8_t v) { out_ += static_cast<char>(v); }
    void int32(int32_t v) {
        char le[4];
        putInt32(le, v);
        out_.append(le, 4);
    }
    void text(std::string_view s) {
        char prefix[5];  // the length, 7 bits a byte
        size_t used = 0;
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            prefix[used++] = static_cast<char>(n | 0x80);
            n >>= 7;
        }
        prefix[used++] = static_cast<char>(n);
        out_.append(prefix, used);
        out_ += s;
    }
    size_t at() const { return out_.size(); }
    static void putInt32(char* at, int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        at[0] = static_cast<char>(u);
        at[1] = static_cast<char>(u >> 8);
        at[2] = static_cast<char>(u >> 16);
        at[3] = static_cast<char>(u >> 24);
    }

private:
    std::string& out_;
};

bool isPrime(int n) {
    if (n % 2 == 0) return n == 2;
    for (int d = 3; d <= n / d; d += 2)
        if (n % d == 0) return false;
    return true;
}

// The bucket count a .NET dictionary reaches when n entries are added one by one: it starts at
// 3 and grows to the next table prime of twice its size whenever it is full.
int32_t hashSizeFor(size_t n) {
    static constexpr int kPrimes[] = {3,       7,       11,      17,      23,      29,      37,      47,
                                      59,      71,      89,      107,     131,     163,     197,     239,
                                      293,     353,     431,     521,     631,     761,     919,     1103,
                                      1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,
                                      5839,    7013,    8419,    10103,   12143,   14591,   17519,   21023,
                                      25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
                                      108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,
                                      467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319,
                                      2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    auto getPrime = [](int min) {
        for (int p : kPrimes)
            if (p >= min) return p;
        for (int c = min | 1; c < std::numeric_limits<int>::max(); c += 2)
            if (isPrime(c) && (c - 1) % 101 != 0) return c;
        return min;
    };
    int size = 3;
    while (static_cast<size_t>(size) < n && size < std::numeric_limits<int>::max() / 2) size = getPrime(2 * size);
    return size;
}

// Hands out object ids the way BinaryFormatter's writer does: one counter for objects and
// inline value types (negative ids), ticking on every look-up of a string, except when the
// same string was the last thing looked up.
class IdCounter {
public:
    explicit IdCounter(size_t strings) { strings_.reserve(strings); }
    void skip(int32_t ids) { current_ += ids; }
    int32_t valueType() { return -current_++; }
    // The id of s and whether it is written here for the first time.
    std::pair<int32_t, bool> string(std::string_view s) {
        if (hasPrevious_ && previous_ == s) return {previousId_, false};
        const int32_t candidate = current_++;
        auto [it, fresh] = strings_.try_emplace(s, candidate);
        hasPrevious_ = true;
        previous_ = s;
        previousId_ = it->second;
        return {it->second, fresh};
    }

private:
    int32_t current_ = 1;
    std::unordered_map<std::string_view, int32_t> strings_;  // views of the caller's entries
    bool hasPrevious_ = false;
    std::string_view previous_;
    int32_t previousId_ = 0;
};

void writeMember(Writer& w, int32_t id, bool fresh, std::string_view s) {
    if (fresh) {
        w.byte(kObjectString);
        w.int32(id);
        w.text(s);
    } else {
        w.byte(kMemberReference);
        w.int32(id);
    }
}

constexpr int32_t kRootId = 1, kComparerId = 2, kPairsId = 3;
// Ids 1 to 3 are the dictionary, its comparer and its pair array; the counter goes on from here.
constexpr int32_t kFirstEntryCounter = 4;
constexpr int32_t kFirstPairId = -kFirstEntryCounter;

// Where the three counts of the dictionary lie in its stream.
struct Counts {
    size_t version = 0, hashSize = 0, length = 0;
};

// Everything before the first pair: the header, the dictionary, its comparer and the pair array.
Counts writeHead(Writer& w, size_t entries) {
    Counts at;
    w.byte(kHeader);
    w.int32(kRootId);
    w.int32(-1);
    w.int32(1);
    w.int32(0);

    w.byte(kSystemClassWithMembersAndTypes);
    w.int32(kRootId);
    w.text(dictionaryType());
    w.int32(4);
    for (const char* name : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) w.text(name);
    for (uint8_t type : {kPrimitive, kSystemClass, kPrimitive, kSystemClass}) w.byte(type);
    w.byte(kInt32);
    w.text(comparerType());
    w.byte(kInt32);
    w.text(pairType() + "[]");
    at.version = w.at();
    w.int32(static_cast<int32_t>(entries));  // one version step per entry added
    w.byte(kMemberReference);
    w.int32(kComparerId);
    at.hashSize = w.at();
    w.int32(hashSizeFor(entries));
    w.byte(kMemberReference);
    w.int32(kPairsId);

    w.byte(kSystemClassWithMembersAndTypes);
    w.int32(kComparerId);
    w.text(comparerType());
    w.int32(0);

    w.byte(kBinaryArray);
    w.int32(kPairsId);
    w.byte(0);  // single-dimensional, zero-based
    w.int32(1);
    at.length = w.at();
    w.int32(static_cast<int32_t>(entries));
    w.byte(kSystemClass);
    w.text(pairType());
    return at;
}

// The record a pair's two members follow: the class in full for the first, by its id after.
void writePairRecord(Writer& w, int32_t pairId) {
    if (pairId == kFirstPairId) {
        w.byte(kSystemClassWithMembersAndTypes);
        w.int32(pairId);
        w.text(pairType());
        w.int32(2);
        w.text("key");
        w.text("value");
        w.byte(kString);
        w.byte(kString);
    } else {
        w.byte(kClassWithId);
        w.int32(pairId);
        w.int32(kFirstPairId);
    }
}

}  // namespace

std::string writeStringDictionary(const StringPairs& entries) {
    std::string out;
    size_t textBytes = 0;
    for (const auto& [key, value] : entries) textBytes += key.size() + value.size();
    out.reserve(1024 + textBytes + 24 * entries.size());
    Writer w(out);
    IdCounter ids(2 * entries.size());
    writeHead(w, entries.size());
    ids.skip(kFirstEntryCounter - 1);
    for (const auto& [key, value] : entries) {
        writePairRecord(w, ids.valueType());
        for (const std::string* s : {&key, &value}) {
            const auto [id, fresh] = ids.string(*s);
            writeMember(w, id, fresh, *s);
        }
    }
    w.byte(kMessageEnd);
    return out;
}

StringDictionaryWriter::StringDictionaryWriter(StringPairs entries) { assign(std::move(entries)); }

void StringDictionaryWriter::assign(StringPairs entries) {
    entries_ = std::move(entries);
    texts_.clear();
    texts_.reserve(entries_.size() + 16);
    keyText_.resize(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) {
        keyText_[i] = &texts_.try_emplace(entries_[i].first).first->second;
        keyText_[i]->keyOf = i;
    }
    out_.clear();
    Writer w(out_);
    const Counts at = writeHead(w, entries_.size());
    versionAt_ = at.version;
    hashSizeAt_ = at.hashSize;
    lengthAt_ = at.length;
    offset_.assign(entries_.size() + 1, 0);
    counter_.assign(entries_.size() + 1, 0);
    offset_[0] = out_.size();
    counter_[0] = kFirstEntryCounter;
    encodeFrom(0);
    changes_ = {};
    changes_.tailFrom = 0;
    sizeAtTake_ = npos;
}

const std::string* StringDictionaryWriter::find(std::string_view key) const {
    auto it = texts_.find(key);
    if (it == texts_.end() || it->second.keyOf == npos) return nullptr;
    return &entries_[it->second.keyOf].second;
}

StringDictionaryWriter::Text& StringDictionaryWriter::text(std::string_view s) {
    auto it = texts_.find(s);
    if (it == texts_.end()) it = texts_.emplace(std::string(s), Text{}).first;
    return it->second;
}

// The texts first written at entry `entry` or later, and `also`, are to be written anew by
// encodeFrom, which drops those of them it then writes nowhere and that are no key.
void StringDictionaryWriter::forgetFrom(size_t entry, const std::string* also) {
    auto forget = [&](const std::string& s, Text* t) {
        if (!t) {
            auto it = texts_.find(s);
            if (it == texts_.end()) return;
            t = &it->second;
        }
        if (t->firstSlot == npos || t->firstSlot < 2 * entry) return;
        t->firstSlot = npos;
        forgotten_.push_back(s);
    };
    for (size_t j = entry; j < entries_.size(); ++j) {
        forget(entries_[j].first, keyText_[j]);
        forget(entries_[j].second, nullptr);
    }
    if (also) forget(*also, nullptr);
}

void StringDictionaryWriter::encodeFrom(size_t entry) {
    const size_t n = entries_.size();
    offset_.resize(n + 1);
    counter_.resize(n + 1);
    changes_.tailFrom = std::min(changes_.tailFrom, offset_[entry]);
    out_.resize(offset_[entry]);
    Writer w(out_);
    int32_t counter = counter_[entry];
    // The text looked up last, which a look-up of the same text refers to without a tick.
    std::string_view previous;
    int32_t previousId = 0;
    bool hasPrevious = entry > 0;
    if (hasPrevious) {
        previous = entries_[entry - 1].second;
        previousId = texts_.find(previous)->second.id;
    }
    for (size_t j = entry; j < n; ++j) {
        offset_[j] = w.at();
        counter_[j] = counter;
        writePairRecord(w, -counter++);
        for (size_t member = 0; member < 2; ++member) {
            const std::string& s = member == 0 ? entries_[j].first : entries_[j].second;
            if (hasPrevious && previous == s) {
                writeMember(w, previousId, false, s);
                continue;
            }
            const int32_t candidate = counter++;
            Text& t = member == 0 ? *keyText_[j] : text(s);
            const bool fresh = t.firstSlot == npos;
            if (fresh) {
                t.firstSlot = 2 * j + member;
                t.id = candidate;
            }
            writeMember(w, t.id, fresh, s);
            hasPrevious = true;
            previous = s;
            previousId = t.id;
        }
    }
    offset_[n] = w.at();
    counter_[n] = counter;
    w.byte(kMessageEnd);
    for (const std::string& s : forgotten_) {
        auto it = texts_.find(s);
        if (it != texts_.end() && it->second.firstSlot == npos && it->second.keyOf == npos) texts_.erase(it);
    }
    forgotten_.clear();
}

void StringDictionaryWriter::changed(size_t from, size_t to) { changes_.ranges.emplace_back(from, to); }

void StringDictionaryWriter::writeCounts(size_t oldCount) {
    const size_t n = entries_.size();
    if (n == oldCount) return;
    auto put = [&](size_t at, int32_t v) {
        Writer::putInt32(out_.data() + at, v);
        changed(at, at + 4);
    };
    put(versionAt_, static_cast<int32_t>(n));
    if (hashSizeFor(n) != hashSizeFor(oldCount)) put(hashSizeAt_, hashSizeFor(n));
    put(lengthAt_, static_cast<int32_t>(n));
}

void StringDictionaryWriter::set(std::string_view key, std::string_view value) {
    auto found = texts_.find(key);
    if (found == texts_.end() || found->second.keyOf == npos) {
        const size_t n = entries_.size();
        entries_.emplace_back(std::string(key), std::string(value));
        keyText_.push_back(&text(key));
        keyText_.back()->keyOf = n;
        // The new entry goes where the end record was, with the counter as the last entry left it.
        offset_.push_back(0);
        counter_.push_back(0);
        encodeFrom(n);
        writeCounts(n);
        return;
    }
    const size_t i = found->second.keyOf;
    std::string& held = entries_[i].second;
    if (held == value) return;
    const size_t slot = 2 * i + 1;
    auto old = texts_.find(held);
    auto now = texts_.find(value);
    const std::string& key_ = entries_[i].first;
    // A text that equals the one looked up just before it takes no tick, so ids after it move.
    const bool sameTicks = (held == key_) == (value == key_) &&
                           (i + 1 == entries_.size() ||
                            (entries_[i + 1].first == held) == (entries_[i + 1].first == value));
    if (sameTicks && old->second.firstSlot < slot && now != texts_.end() && now->second.firstSlot < slot) {
        // Both are references: only the id in the member's last four bytes changes.
        held = value;
        const size_t at = offset_[i + 1] - 4;
        Writer::putInt32(out_.data() + at, now->second.id);
        changed(at, at + 4);
        return;
    }
    const std::string before = std::move(held);
    held = value;
    forgetFrom(i, &before);
    encodeFrom(i);
}

bool StringDictionaryWriter::erase(std::string_view key) {
    auto found = texts_.find(key);
    if (found == texts_.end() || found->second.keyOf == npos) return false;
    const size_t i = found->second.keyOf;
    const size_t n = entries_.size();
    forgetFrom(i);
    found->second.keyOf = npos;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    keyText_.erase(keyText_.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t j = i; j < entries_.size(); ++j) keyText_[j]->keyOf = j;
    encodeFrom(i);
    writeCounts(n);
    return true;
}

StringDictionaryWriter::Changes StringDictionaryWriter::takeChanges() {
    Changes out = std::move(changes_);
    changes_ = {};
    // A tail rewritten to the same length is a range like any other.
    if (out.tailFrom != npos && out_.size() == sizeAtTake_) {
        out.ranges.emplace_back(out.tailFrom, out_.size());
        out.tailFrom = npos;
    }
    sizeAtTake_ = out_.size();
    std::sort(out.ranges.begin(), out.ranges.end());
    std::vector<std::pair<size_t, size_t>> merged;
    for (const auto& r : out.ranges) {
        if (r.first >= out.tailFrom) continue;
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    if (!merged.empty() && out.tailFrom != npos) merged.back().second = std::min(merged.back().second, out.tailFrom);
    out.ranges = std::move(merged);
    return out;
}

}  // namespace plat::nrbf
