/*
 * Checks the reading and writing of a .NET BinaryFormatter stream that holds a string dictionary.
 * Small helpers assemble records byte by byte, so expected streams and damaged ones are built
 * independently of the code under test. The first tests compare the whole-stream writer and the
 * reader with such streams. The later ones drive StringDictionaryWriter, which changes its stream
 * in place, and require it to match a whole write after each batch of changes.
 */
#include "platform/codec/nrbf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>

namespace {

using plat::nrbf::readStringDictionary;
using plat::nrbf::StringPairs;
using plat::nrbf::writeStringDictionary;

// Stream pieces, assembled by hand after the MS-NRBF record layouts.
std::string u8(uint8_t v) { return std::string(1, static_cast<char>(v)); }
// Lowest byte first: 431 is 0x1AF and becomes AF 01 00 00. The cast to unsigned makes the shift
// well defined for negative ids, so -4 becomes FC FF FF FF.
std::string i32(int32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    return s;
}
// The length prefix counts bytes, not characters, in groups of seven bits with the lowest group
// first; the high bit is set while more groups follow. A length of 300 leaves AC, then 300 >> 7 =
// 2 ends it with 02. Lengths up to 127 take one byte.
std::string lps(std::string_view s) {
    std::string out;
    auto n = static_cast<uint32_t>(s.size());
    for (; n >= 0x80; n >>= 7) out += static_cast<char>(n | 0x80);
    return out + static_cast<char>(n) + std::string(s);
}

// Every type name carries the library version, so passing one version through these helpers yields
// the consistent names of an older writer.
std::string stringArg(const std::string& version) {
    return "[System.String, mscorlib, Version=" + version + ", Culture=neutral, PublicKeyToken=b77a5c561934e089]";
}
std::string dictionaryName(const std::string& version = "4.0.0.0") {
    return "System.Collections.Generic.Dictionary`2[" + stringArg(version) + "," + stringArg(version) + "]";
}
std::string comparerName(const std::string& version = "4.0.0.0") {
    return "System.Collections.Generic.GenericEqualityComparer`1[" + stringArg(version) + "]";
}
std::string pairName(const std::string& version = "4.0.0.0") {
    return "System.Collections.Generic.KeyValuePair`2[" + stringArg(version) + "," + stringArg(version) + "]";
}

// This is 17 bytes long, one for the record type and four for each of four integers. Tests rely on
// that when they swap the header with substr(17).
std::string header(int32_t root = 1, int32_t major = 1) { return u8(0) + i32(root) + i32(-1) + i32(major) + i32(0); }
std::string str(int32_t id, std::string_view s) { return u8(6) + i32(id) + lps(s); }
std::string ref(int32_t id) { return u8(9) + i32(id); }
std::string null() { return u8(10); }
std::string end() { return u8(11); }

// The three ways the pairs member can appear: pointing at an array, present but null, or missing
// from the class altogether.
enum class Pairs { Reference, Null, Absent };

// The defaults give a dictionary whose pairs member points at an array with id 3, the default id
// in pairArray(). Tests override single fields with designated initialisers, which must follow the
// order of declaration here.
struct Dictionary {
    std::string version = "4.0.0.0";
    int32_t hashSize = 3;
    Pairs pairs = Pairs::Reference;
    std::string name = "";  // the dictionary's type name when not the usual one
    int32_t pairsId = 3;
};

// Header, dictionary record (id 1) and comparer record (id 2); the pairs member refers to
// d.pairsId.
std::string dictionaryStart(const Dictionary& d) {
    // Leaving the pairs out affects the member count, the names, the type bytes, the type details
    // and the values, and these must all agree for the record to stay well formed.
    const bool withPairs = d.pairs != Pairs::Absent;
    std::string s = header() + u8(4) + i32(1) + lps(d.name.empty() ? dictionaryName(d.version) : d.name);
    s += i32(withPairs ? 4 : 3) + lps("Version") + lps("Comparer") + lps("HashSize");
    if (withPairs) s += lps("KeyValuePairs");
    // All the type bytes come first, then the details they call for in the same order: a primitive
    // code for the two integers and a class name for the comparer and the pairs.
    s += u8(0) + u8(3) + u8(0) + (withPairs ? u8(3) : "");
    s += u8(8) + lps(comparerName(d.version)) + u8(8);
    if (withPairs) s += lps(pairName(d.version) + "[]");
    // The comparer and the pairs are only referred to here. Their own records follow later, so a
    // reader has to accept references to ids it has not met yet.
    s += i32(7) + ref(2) + i32(d.hashSize);
    if (d.pairs == Pairs::Reference) s += ref(d.pairsId);
    if (d.pairs == Pairs::Null) s += null();
    return s + u8(4) + i32(2) + lps(comparerName(d.version)) + i32(0);
}

// Writes only the array's head; the caller must append one record per element. A length that
// differs from what follows is how several damaged streams are made.
std::string pairArray(int32_t length, const std::string& version = "4.0.0.0", int32_t id = 3) {
    return u8(7) + i32(id) + u8(0) + i32(1) + i32(length) + u8(3) + lps(pairName(version));
}
// Spells out the pair class with its member names and types. Later pairs leave that out and point
// back to this record's id, so it has to come first.
std::string firstPair(int32_t id, const std::string& key, const std::string& value,
                      const std::string& version = "4.0.0.0") {
    return u8(4) + i32(id) + lps(pairName(version)) + i32(2) + lps("key") + lps("value") + u8(1) + u8(1) + key +
           value;
}
// The metadata argument is the id of an earlier record with the full class description, such as -4
// for the pair that streamOf() writes first.
std::string nextPair(int32_t id, int32_t metadata, const std::string& key, const std::string& value) {
    return u8(1) + i32(id) + i32(metadata) + key + value;
}

// A whole stream of n pairs given as their records, first pair with id -4.
std::string streamOf(const std::vector<std::pair<std::string, std::string>>& pairs, Dictionary d = {}) {
    std::string s = dictionaryStart(d) + pairArray(static_cast<int32_t>(pairs.size()));
    for (size_t i = 0; i < pairs.size(); ++i) {
        // Gives -4, -7, -10 and so on, leaving two numbers between pairs for a key and a value:
        // the first pair's texts usually take 5 and 6, the second's 8 and 9.
        const auto id = static_cast<int32_t>(-4 - 3 * static_cast<int>(i));
        s += i == 0 ? firstPair(id, pairs[i].first, pairs[i].second) : nextPair(id, -4, pairs[i].first, pairs[i].second);
    }
    return s + end();
}

TEST(Nrbf, RoundTripsJapaneseKeysInOrder) {
    // Covers empty texts, a line break, a key equal to its value, and a value of 300 bytes, whose
    // length prefix needs two bytes.
    const StringPairs entries = {
        {"オープニング終了", "true"},       {"ステージ", "0"},         {"最終クリア", "-1"},
        {"z_itm_wrench_入力成功", "true"},  {"メモ", "改行\nを含む値"}, {"", ""},
        {"aaa", "aaa"},                     {"長い値", std::string(300, 'x')},
    };
    const auto read = readStringDictionary(writeStringDictionary(entries));
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.entries, entries);

    const auto empty = readStringDictionary(writeStringDictionary({}));
    ASSERT_TRUE(empty.ok) << empty.error;
    EXPECT_TRUE(empty.entries.empty());
}

// The bytes BinaryFormatter writes: ids count up over objects, inline pair values take the
// negated counter, every string look-up ticks it, and a string met again is a reference
// (without a tick when it is the very string looked up last).
TEST(Nrbf, WritesTheSerializersStream) {
    // Four entries give a version of 4 and a hash size of 7, since the fourth no longer fits a
    // size of 3.
    const StringPairs entries = {{"ステージ", "0"}, {"flag", "true"}, {"other", "true"}, {"four", "four"}};
    std::string expected = header();
    expected += u8(4) + i32(1) + lps(dictionaryName()) + i32(4) + lps("Version") + lps("Comparer") + lps("HashSize") +
                lps("KeyValuePairs") + u8(0) + u8(3) + u8(0) + u8(3) + u8(8) + lps(comparerName()) + u8(8) +
                lps(pairName() + "[]") + i32(4) + ref(2) + i32(7) + ref(3);
    expected += u8(4) + i32(2) + lps(comparerName()) + i32(0);
    expected += pairArray(4);
    expected += firstPair(-4, str(5, "ステージ"), str(6, "0"));
    expected += nextPair(-7, -4, str(8, "flag"), str(9, "true"));
    // "true" is already object 9, so it becomes a reference, but the look-up still uses up number
    // 12. That is why the next pair is -13 and not -12.
    expected += nextPair(-10, -4, str(11, "other"), ref(9));
    // Key and value are the same text, so the value refers to object 14, written just before it.
    expected += nextPair(-13, -4, str(14, "four"), ref(14));
    expected += end();
    EXPECT_EQ(writeStringDictionary(entries), expected);
}

TEST(Nrbf, WritesTheHashSizeADictionaryGrowsTo) {
    // Only the length of this prefix is used. Its version of 0 need not match the real stream,
    // because every integer takes four bytes.
    const std::string beforeHashSize = header() + u8(4) + i32(1) + lps(dictionaryName()) + i32(4) + lps("Version") +
                                       lps("Comparer") + lps("HashSize") + lps("KeyValuePairs") + u8(0) + u8(3) +
                                       u8(0) + u8(3) + u8(8) + lps(comparerName()) + u8(8) +
                                       lps(pairName() + "[]") + i32(0) + ref(2);
    struct Case {
        int entries;
        int32_t hashSize;
    };
    // The size grows only when an entry no longer fits: 3 entries stay at 3 and a fourth moves to
    // 7. Growth doubles the old size and takes the next prime of the .NET table, so 7 goes through
    // 14 to 17, and 38 entries, one too many for 37, end at 89.
    const Case cases[] = {{0, 3}, {1, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {38, 89}, {300, 431}};
    for (const auto& c : cases) {
        StringPairs entries;
        for (int i = 0; i < c.entries; ++i) entries.emplace_back("k" + std::to_string(i), "v");
        const std::string bytes = writeStringDictionary(entries);
        // Guards the substr below, which throws if the stream is shorter than the offset.
        ASSERT_GT(bytes.size(), beforeHashSize.size() + 4);
        EXPECT_EQ(bytes.substr(beforeHashSize.size(), 4), i32(c.hashSize)) << c.entries << " entries";
    }
}

// What other writers of this stream produce: an older library version in every type name, the
// dictionary as a class record of a named library, shared strings by reference (also a key's
// text used as a later value) and pair records after the first by class id.
TEST(Nrbf, ReadsSharedStringsAndPairsByClassId) {
    const std::string v2 = "2.0.0.0";
    std::string s = header();
    s += u8(12) + i32(9) + lps("mscorlib, Version=2.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089");
    // A class of a named library ends its type details with the library's id, here 9, ahead of the
    // member values.
    s += u8(5) + i32(1) + lps(dictionaryName(v2)) + i32(4) + lps("Version") + lps("Comparer") + lps("HashSize") +
         lps("KeyValuePairs") + u8(0) + u8(3) + u8(0) + u8(3) + u8(8) + lps(comparerName(v2)) + u8(8) +
         lps(pairName(v2) + "[]") + i32(9);
    // A hash size of 23 is not what the writer would choose for four entries; the reader has to
    // accept it all the same.
    s += i32(12) + ref(2) + i32(23) + ref(3);
    s += u8(4) + i32(2) + lps(comparerName(v2)) + i32(0);
    s += pairArray(4, v2);
    s += firstPair(-4, str(5, "扉_開"), str(6, "true"), v2);
    s += nextPair(-7, -4, str(8, "ステージ"), str(9, "3"));
    s += nextPair(-10, -4, str(11, "鍵"), ref(6));
    // The value points at object 8, the key of the second pair, so it reads as "ステージ". The id of
    // -12 also departs from the writer's own numbering, which the reader must not depend on.
    s += nextPair(-12, -4, str(13, "最後"), ref(8));
    s += end();
    const auto read = readStringDictionary(s);
    ASSERT_TRUE(read.ok) << read.error;
    const StringPairs expected = {{"扉_開", "true"}, {"ステージ", "3"}, {"鍵", "true"}, {"最後", "ステージ"}};
    EXPECT_EQ(read.entries, expected);
}

TEST(Nrbf, ReadsEmptyDictionariesInEachForm) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // A cleared dictionary keeps its hash size and points at an array of length 0, while one that
    // was never filled has a hash size of 0 and no pairs member.
    const Case cases[] = {
        {"never filled: no pairs member", dictionaryStart({.hashSize = 0, .pairs = Pairs::Absent}) + end()},
        {"null pairs", dictionaryStart({.hashSize = 0, .pairs = Pairs::Null}) + end()},
        {"cleared: empty pair array", dictionaryStart({}) + pairArray(0) + end()},
        {"what the writer writes", writeStringDictionary({})},
    };
    for (const auto& c : cases) {
        const auto read = readStringDictionary(c.bytes);
        EXPECT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_TRUE(read.entries.empty()) << c.name;
    }
}

// The entry itself is kept, with an empty value. A null key, in contrast, is refused by the test
// of corrupt streams below.
TEST(Nrbf, ReadsANullValueAsEmptyText) {
    const auto read = readStringDictionary(streamOf({{str(5, "a"), null()}, {str(7, "b"), str(8, "x")}}));
    ASSERT_TRUE(read.ok) << read.error;
    const StringPairs expected = {{"a", ""}, {"b", "x"}};
    EXPECT_EQ(read.entries, expected);
}

// Each level is a class with one member that may hold any object, so the next record sits inside
// it. The ids start at 100 to stay clear of those used elsewhere, and a null closes the innermost
// level.
std::string nested(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += u8(4) + i32(100 + i) + lps("N") + i32(1) + lps("m") + u8(2);
    return s + null();
}

TEST(Nrbf, RejectsCorruptAndTruncatedStreams) {
    const std::string good = streamOf({{str(5, "a"), str(6, "1")}, {str(8, "b"), str(9, "2")}});
    // Many cases are cut or altered from this stream, so it must be readable to begin with;
    // otherwise they could fail for a reason other than the damage.
    ASSERT_TRUE(readStringDictionary(good).ok);
    // Promises two pairs but holds none, so each case appends just the records it needs up to the
    // point of failure.
    const std::string twoPairs = dictionaryStart({}) + pairArray(2);

    struct Case {
        const char* name;
        std::string bytes;
        const char* error;  // part of the expected message
    };
    // Each case names the expected message, which shows that the intended check refused the stream
    // and not an earlier one. Counts and lengths far beyond the input are tested against what is
    // left of it: the bytes 80 08 mean a length of 1024 with only two bytes of text behind them.
    const Case cases[] = {
        {"empty input", "", "truncated header"},
        {"another format", "<xml/>", "not a serialization stream"},
        {"header cut short", header().substr(0, 9), "truncated header"},
        {"unknown stream version", header(1, 2) + good.substr(17), "unsupported stream version 2.0"},
        {"no message end", good.substr(0, good.size() - 1), "truncated record"},
        {"root id without an object", header(99) + good.substr(17), "root object 99 is missing"},
        {"dictionary of ints",
         dictionaryStart({.name = "System.Collections.Generic.Dictionary`2[[System.Int32, mscorlib],"
                                  "[System.String, mscorlib]]"}) + pairArray(0) + end(),
         "not a Dictionary<string,string>"},
        {"string longer than the input", twoPairs + firstPair(-4, u8(6) + i32(5) + u8(0x80) + u8(0x08) + "ab", ""),
         "truncated string"},
        {"length of more than five bytes",
         twoPairs + firstPair(-4, u8(6) + i32(5) + "\xff\xff\xff\xff\x7f", ""), "bad length of string"},
        {"member count beyond the input", header() + u8(4) + i32(1) + lps("X") + i32(0x7fffffff) + end(),
         "member count exceeds input"},
        {"array length beyond the input", dictionaryStart({}) + pairArray(1000000000) + end(),
         "array length exceeds input"},
        {"negative array length", dictionaryStart({}) + pairArray(-1) + end(), "negative array length"},
        {"class id without metadata",
         twoPairs + firstPair(-4, str(5, "a"), str(6, "1")) + nextPair(-7, -99, str(8, "b"), str(9, "2")) + end(),
         "unknown metadata id -99"},
        {"reference to nothing", streamOf({{str(5, "a"), ref(77)}}), "value is not a string"},
        {"key reference to nothing", streamOf({{ref(77), str(6, "1")}}), "key is not a string"},
        {"object id used twice", streamOf({{str(5, "a"), str(5, "1")}}), "object id 5 used twice"},
        {"key repeated", streamOf({{str(5, "a"), str(6, "1")}, {ref(5), str(9, "2")}}), "key \"a\" repeated"},
        {"null key", streamOf({{null(), str(6, "1")}}), "null key"},
        {"hash size without pairs", dictionaryStart({.hashSize = 3, .pairs = Pairs::Absent}) + end(),
         "HashSize but no KeyValuePairs"},
        {"negative hash size", dictionaryStart({.hashSize = -1}) + pairArray(0) + end(), "no valid HashSize"},
        {"pairs that are not an array", dictionaryStart({.pairsId = 2}) + end(), "KeyValuePairs is not an array"},
        {"pairs never written", dictionaryStart({}) + end(), "KeyValuePairs refers to missing object 3"},
        {"unknown record type", twoPairs + u8(0x20) + end(), "unexpected record type 32"},
        {"message end inside the array", dictionaryStart({}) + pairArray(1) + end() + end(), "unexpected record type 11"},
        {"reference at top level", dictionaryStart({}) + ref(2) + end(), "unexpected record type 9"},
        {"null run beyond the array", dictionaryStart({}) + pairArray(1) + u8(13) + u8(5) + end(),
         "null run exceeds array"},
        {"pair that is a string", dictionaryStart({}) + pairArray(1) + str(4, "x") + end(),
         "pair 0: is not a KeyValuePair<string,string>"},
        {"null pair", dictionaryStart({}) + pairArray(1) + null() + end(), "pair 0: is null"},
        {"bad member type", header() + u8(4) + i32(1) + lps("X") + i32(1) + lps("m") + u8(9) + end(),
         "bad member type 9"},
        {"bad primitive type", header() + u8(4) + i32(1) + lps("X") + i32(1) + lps("m") + u8(0) + u8(18) + end(),
         "bad primitive type 18"},
        {"objects nested without end", header() + nested(1000) + end(), "nested too deeply"},
    };
    for (const auto& c : cases) {
        const auto read = readStringDictionary(c.bytes);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_NE(read.error.find(c.error), std::string::npos) << c.name << ": got \"" << read.error << "\"";
        // Holds even when the failure comes late. In the repeated-key case a good pair was read
        // first, and it must not be handed out.
        EXPECT_TRUE(read.entries.empty()) << c.name;
    }
}

TEST(Nrbf, SurvivesEveryTruncationAndByteFlip) {
    const StringPairs entries = {{"オープニング終了", "true"}, {"ステージ", "2"}, {"最終クリア", "true"},
                                 {"x", "x"},                  {"y", "true"},   {"z", ""}};
    const std::string good = writeStringDictionary(entries);
    // The message end is the last byte of the stream, so every shorter prefix has to be refused,
    // with a reason.
    for (size_t n = 0; n < good.size(); ++n) {
        const auto read = readStringDictionary(std::string_view(good).substr(0, n));
        EXPECT_FALSE(read.ok) << "cut at " << n;
        EXPECT_FALSE(read.error.empty()) << "cut at " << n;
    }
    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t mask : {0x01, 0x10, 0x7f, 0x80, 0xff}) {
            std::string bent = good;
            bent[i] = static_cast<char>(bent[i] ^ mask);
            const auto read = readStringDictionary(bent);
            // A flipped bit inside a text can leave a valid stream with other content, so success
            // is allowed here, though never with more entries than were written.
            if (read.ok) {
                EXPECT_LE(read.entries.size(), entries.size());
            } else {
                EXPECT_FALSE(read.error.empty());
            }
        }
    }
    // The fixed seed makes every run use the same inputs, so a failure can be repeated. Each round
    // joins a valid beginning, always shorter than the whole stream, to up to 63 random bytes.
    std::mt19937 random(12345);
    for (int round = 0; round < 2000; ++round) {
        std::string noise = good.substr(0, random() % good.size());
        const size_t extra = random() % 64;
        for (size_t i = 0; i < extra; ++i) noise += static_cast<char>(random());
        const auto read = readStringDictionary(noise);
        if (!read.ok) {
            EXPECT_FALSE(read.error.empty());
        }
    }
}

}  // namespace

namespace {

using plat::nrbf::StringDictionaryWriter;

// The stream the writer holds, and an earlier copy of it mended by the changes it reported, must
// both be the stream written whole.
class MendedCopy {
public:
    // The copy starts out empty, so the first report must have its tail start at 0 and carry the
    // whole stream.
    explicit MendedCopy(StringDictionaryWriter& w) : w_(w) { take(); }
    // Each call covers the changes since the last one, so this must be the only place that takes
    // them while the copy is in use.
    void take() {
        const auto changes = w_.takeChanges();
        std::string before = copy_;
        // Ranges are overwritten with the same number of bytes, so the offsets of later ranges
        // stay right. They are applied before the tail is cut, while the copy still has the size
        // they are checked against.
        for (const auto& [from, to] : changes.ranges) {
            ASSERT_LT(from, to);
            ASSERT_LE(to, copy_.size());
            ASSERT_LE(to, w_.bytes().size());
            copy_.replace(from, to - from, w_.bytes(), from, to - from);
        }
        // npos means that the length did not change. Otherwise everything from tailFrom on is
        // replaced, which serves growth and shrinking alike: a copy of 20 bytes with a tail from
        // 10 and a new length of 15 is cut to 10 and gains 5.
        if (changes.tailFrom != StringDictionaryWriter::npos) {
            ASSERT_LE(changes.tailFrom, std::min(copy_.size(), w_.bytes().size()));
            copy_.resize(changes.tailFrom);
            copy_.append(w_.bytes(), changes.tailFrom);
        }
        // A changed byte that went unreported shows up here, while the comparison after it catches
        // a writer whose own stream has drifted from a whole write.
        ASSERT_EQ(copy_, w_.bytes());
        ASSERT_EQ(w_.bytes(), writeStringDictionary(w_.entries()));
    }

private:
    // Held by reference, so the writer has to be declared before the copy and outlive it.
    StringDictionaryWriter& w_;
    std::string copy_;
};

// The steps build on one another, so their order matters. When "flag" moves from "true" to "0",
// for example, "other" becomes the first user of "true" and has to spell it out. Four keys are
// left before the nine new ones, and 13 entries take the hash size from 7 to 17.
TEST(NrbfWriter, KeepsTheWholeStreamThroughEveryKindOfChange) {
    struct Step {
        const char* what;
        std::function<void(StringDictionaryWriter&)> change;
    };
    // Texts shared between entries, keys equal to values and values equal to their own key are
    // where ids and references move.
    const Step steps[] = {
        {"the first key", [](auto& w) { w.set("ステージ", "0"); }},
        {"keys after it", [](auto& w) { w.set("flag", "true"); w.set("other", "true"); w.set("four", "four"); }},
        {"a flag set back to false", [](auto& w) { w.set("other", "false"); }},
        {"a value to a text written before", [](auto& w) { w.set("other", "true"); }},
        {"the first use of a text moved away", [](auto& w) { w.set("flag", "0"); }},
        {"a value equal to its own key", [](auto& w) { w.set("other", "other"); }},
        {"a key equal to the value before it", [](auto& w) { w.set("x", "y"); w.set("y", "z"); w.set("x", "w"); }},
        {"the same value again", [](auto& w) { w.set("y", "z"); }},
        {"an empty value", [](auto& w) { w.set("ステージ", ""); }},
        {"a key in the middle removed", [](auto& w) { w.erase("other"); }},
        {"the first key removed", [](auto& w) { w.erase("ステージ"); }},
        {"a key that is absent", [](auto& w) { EXPECT_FALSE(w.erase("never")); }},
        {"a long value", [](auto& w) { w.set("four", std::string(300, 'v')); }},
        {"past a hash size", [](auto& w) { for (int i = 0; i < 9; ++i) w.set("k" + std::to_string(i), "true"); }},
        {"everything anew", [](auto& w) { w.assign({{"a", "1"}, {"b", "1"}}); }},
        {"everything gone", [](auto& w) { w.assign({}); }},
        {"a first key again", [](auto& w) { w.set("a", "a"); }},
    };
    StringDictionaryWriter w;
    MendedCopy copy(w);
    for (const Step& s : steps) {
        // The assertions sit inside take(), so this is what names the failing step in the output.
        SCOPED_TRACE(s.what);
        s.change(w);
        copy.take();
    }
    EXPECT_EQ(*w.find("a"), "a");
    EXPECT_EQ(w.find("b"), nullptr);
}

TEST(NrbfWriter, KeepsTheWholeStreamThroughRandomChanges) {
    std::mt19937 random(2024);
    // The texts "k1", "k2" and "k3" are also possible keys, so values often coincide with keys and
    // with each other.
    const std::vector<std::string> texts = {"true", "false", "0", "1", "k1", "k2", "", "k3"};
    for (int round = 0; round < 40; ++round) {
        StringDictionaryWriter w;
        MendedCopy copy(w);
        for (int step = 0; step < 60; ++step) {
            const std::string key = "k" + std::to_string(random() % 12);
            if (random() % 6 == 0) w.erase(key);
            else w.set(key, texts[random() % texts.size()]);
            // Taking changes only about one time in three lets several edits gather in one report,
            // which must still mend the copy.
            if (random() % 3 == 0) copy.take();
            // A fatal failure inside take() leaves only that function, so the test has to stop
            // itself here.
            if (::testing::Test::HasFatalFailure()) return;
        }
        // Picks up any edits made since the last report before the stream is read back.
        copy.take();
        const auto read = readStringDictionary(w.bytes());
        ASSERT_TRUE(read.ok) << read.error;
        EXPECT_EQ(read.entries, w.entries());
    }
}

// A change costs what it touches: a flag set on a state of many keys rewrites one id in place,
// a key added rewrites the counts and adds its pair at the end.
TEST(NrbfWriter, AChangeRewritesOnlyWhatItReaches) {
    StringPairs state;
    // Odd numbers hold "true" and even ones "false", so entry 1500 really changes below, and both
    // texts already have ids to refer to.
    for (int i = 0; i < 3000; ++i) state.emplace_back("proc_" + std::to_string(i) + "入力成功", i % 2 ? "true" : "false");
    StringDictionaryWriter w(state);
    const size_t total = w.bytes().size();
    // Discards the report of the initial stream, so that the next one covers a single change.
    w.takeChanges();

    w.set("proc_1500入力成功", "true");
    auto flag = w.takeChanges();
    EXPECT_EQ(flag.tailFrom, StringDictionaryWriter::npos);
    ASSERT_EQ(flag.ranges.size(), 1u);
    // Four bytes are one id: the value's reference moves from the object "false" to the object
    // "true", and nothing else shifts.
    EXPECT_EQ(flag.ranges[0].second - flag.ranges[0].first, 4u);

    w.set("st1/itm_key", "true");
    auto added = w.takeChanges();
    // The last byte of the old stream, at total - 1, is the message end. The new pair starts there
    // and a new end follows it.
    EXPECT_GT(added.tailFrom, total - 2);
    EXPECT_LE(added.ranges.size(), 3u);
    // The version, the hash size and the array length all stand ahead of the first pair, close to
    // the start of the stream.
    for (const auto& [from, to] : added.ranges) EXPECT_LT(to, 1000u) << "a count of the dictionary";
}

}  // namespace
