#include "platform/codec/nrbf.h"

#include "platform/codec/nrbf_format.h"

#include <cstdint>
#include <limits>
#include <unordered_map>

namespace plat::nrbf {
namespace {

using namespace format;

class Writer {
public:
    void byte(uint8_t v) { out_ += static_cast<char>(v); }
    void int32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        const char le[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                            static_cast<char>(u >> 24)};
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
    void reserve(size_t n) { out_.reserve(n); }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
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
    int32_t next() { return current_++; }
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

void writeStringMember(Writer& w, IdCounter& ids, std::string_view s) {
    const auto [id, fresh] = ids.string(s);
    if (fresh) {
        w.byte(kObjectString);
        w.int32(id);
        w.text(s);
    } else {
        w.byte(kMemberReference);
        w.int32(id);
    }
}

}  // namespace

std::string writeStringDictionary(const StringPairs& entries) {
    Writer w;
    size_t textBytes = 0;
    for (const auto& [key, value] : entries) textBytes += key.size() + value.size();
    w.reserve(1024 + textBytes + 24 * entries.size());
    IdCounter ids(2 * entries.size());
    const int32_t rootId = ids.next();
    w.byte(kHeader);
    w.int32(rootId);
    w.int32(-1);
    w.int32(1);
    w.int32(0);

    const int32_t comparerId = ids.next();
    const int32_t pairsId = ids.next();
    w.byte(kSystemClassWithMembersAndTypes);
    w.int32(rootId);
    w.text(dictionaryType());
    w.int32(4);
    for (const char* name : {"Version", "Comparer", "HashSize", "KeyValuePairs"}) w.text(name);
    for (uint8_t type : {kPrimitive, kSystemClass, kPrimitive, kSystemClass}) w.byte(type);
    w.byte(kInt32);
    w.text(comparerType());
    w.byte(kInt32);
    w.text(pairType() + "[]");
    w.int32(static_cast<int32_t>(entries.size()));  // one version step per entry added
    w.byte(kMemberReference);
    w.int32(comparerId);
    w.int32(hashSizeFor(entries.size()));
    w.byte(kMemberReference);
    w.int32(pairsId);

    w.byte(kSystemClassWithMembersAndTypes);
    w.int32(comparerId);
    w.text(comparerType());
    w.int32(0);

    w.byte(kBinaryArray);
    w.int32(pairsId);
    w.byte(0);  // single-dimensional, zero-based
    w.int32(1);
    w.int32(static_cast<int32_t>(entries.size()));
    w.byte(kSystemClass);
    w.text(pairType());

    int32_t firstPairId = 0;
    for (const auto& [key, value] : entries) {
        const int32_t pairId = ids.valueType();
        if (firstPairId == 0) {
            firstPairId = pairId;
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
            w.int32(firstPairId);
        }
        writeStringMember(w, ids, key);
        writeStringMember(w, ids, value);
    }
    w.byte(kMessageEnd);
    return w.take();
}

}  // namespace plat::nrbf
