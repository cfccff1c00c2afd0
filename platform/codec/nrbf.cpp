/*
 * Writes string pairs as a .NET binary serialization stream of a dictionary, and reads such a
 * stream back. The writer emits the header, the dictionary, its comparer and the pair array, with
 * object ids drawn from one counter. Reading takes two passes: Parser::parse walks the records up
 * to the end mark and stores objects by id, then Parser::resolve follows the references from the
 * root and checks that they form a string dictionary. Two passes are needed because a reference
 * may come before the object it names. The first failure ends the read and supplies the error
 * text.
 */
#include "platform/codec/nrbf.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace plat::nrbf {
namespace {

// The first byte of a record, which decides how the bytes after it are read. The values belong to
// the stream format and cannot be renumbered.
enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
};

// The declared kind of a member or array element. A kPrimitive one is stored as a bare value with
// no record byte, while the others are stored as records of their own. Some kinds are followed by
// extra type information, which additionalInfo reads.
enum BinaryType : uint8_t {
    kPrimitive = 0,
    kString = 1,
    kObject = 2,
    kSystemClass = 3,
    kClass = 4,
    kObjectArray = 5,
    kStringArray = 6,
    kPrimitiveArray = 7,
};

// The primitive type code written for Version and HashSize, and the one resolve demands of
// HashSize.
constexpr uint8_t kInt32 = 8;

// This qualified name goes into the stream as it stands and is also embedded in the composed names
// below. On reading, isStringGeneric compares only the part before the first comma.
const std::string& stringType() {
    static const std::string s =
        "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    return s;
}
// The number after the backquote is the count of type arguments, and each argument sits in its own
// brackets inside the outer pair. isStringGeneric takes names apart by the same layout.
const std::string& dictionaryType() {
    static const std::string s =
        "System.Collections.Generic.Dictionary`2[[" + stringType() + "],[" + stringType() + "]]";
    return s;
}
const std::string& comparerType() {
    static const std::string s = "System.Collections.Generic.GenericEqualityComparer`1[[" + stringType() + "]]";
    return s;
}
const std::string& pairType() {
    static const std::string s =
        "System.Collections.Generic.KeyValuePair`2[[" + stringType() + "],[" + stringType() + "]]";
    return s;
}

// Collects the stream in memory. take moves the buffer out, so it is the last call to make on a
// writer.
class Writer {
public:
    void byte(uint8_t v) { out_ += static_cast<char>(v); }
    void int32(int32_t v) {
        // The lowest byte goes first: 1 becomes 01 00 00 00. Shifting an unsigned copy avoids
        // depending on how a negative number is shifted; -1 gives four FF bytes.
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) byte(static_cast<uint8_t>(u >> shift));
    }
    void text(std::string_view s) {
        // The length in bytes, not characters, goes before the text in groups of seven bits,
        // lowest group first, with the high bit set while more follow. A length of 300 becomes AC
        // 02.
        auto n = static_cast<uint32_t>(s.size());
        while (n >= 0x80) {
            byte(static_cast<uint8_t>(n | 0x80));
            n >>= 7;
        }
        byte(static_cast<uint8_t>(n));
        out_ += s;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

// Expects n of at least 2. Comparing d with n / d instead of squaring d keeps the loop from
// overflowing near the largest int.
bool isPrime(int n) {
    if (n % 2 == 0) return n == 2;
    for (int d = 3; d <= n / d; d += 2)
        if (n % d == 0) return false;
    return true;
}

// The bucket count a .NET dictionary reaches when n entries are added one by one: it starts at
// 3 and grows to the next table prime of twice its size whenever it is full.
int32_t hashSizeFor(size_t n) {
    // Must stay in ascending order, since getPrime returns the first entry that is not below its
    // minimum.
    static constexpr int kPrimes[] = {3,       7,       11,      17,      23,      29,      37,      47,
                                      59,      71,      89,      107,     131,     163,     197,     239,
                                      293,     353,     431,     521,     631,     761,     919,     1103,
                                      1327,    1597,    1931,    2333,    2801,    3371,    4049,    4861,
                                      5839,    7013,    8419,    10103,   12143,   14591,   17519,   21023,
                                      25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
                                      108631,  130363,  156437,  187751,  225307,  270371,  324449,  389357,
                                      467237,  560689,  672827,  807403,  968897,  1162687, 1395263, 1674319,
                                      2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // Past the table it tries odd numbers upward from min, passing over primes that are one more
    // than a multiple of 101. Dropping that condition would change the sizes written for large
    // dictionaries.
    auto getPrime = [](int min) {
        for (int p : kPrimes)
            if (p >= min) return p;
        for (int c = min | 1; c < std::numeric_limits<int>::max(); c += 2)
            if (isPrime(c) && (c - 1) % 101 != 0) return c;
        return min;
    };
    // Up to three entries give 3. Eight entries go from 3 to 7, the first prime not below 6, and
    // then to 17, the first not below 14. The second loop condition keeps 2 * size within int.
    int size = 3;
    while (static_cast<size_t>(size) < n && size < std::numeric_limits<int>::max() / 2) size = getPrime(2 * size);
    return size;
}

// Hands out object ids the way BinaryFormatter's writer does: one counter for objects and
// inline value types (negative ids), ticking on every look-up of a string, except when the
// same string was the last thing looked up.
class IdCounter {
public:
    int32_t next() { return current_++; }
    // The old value is negated and the counter still moves up: at 4 this returns -4 and leaves 5.
    int32_t valueType() { return -current_++; }
    // The id of s and whether it is written here for the first time.
    std::pair<int32_t, bool> string(const std::string& s) {
        // An immediate repeat returns before the counter is touched, so a pair whose value equals
        // its key uses up one id, not two.
        if (previous_ && *previous_ == s) return {previousId_, false};
        // The id is spent even if the string is already known, which leaves gaps. Starting at 1,
        // looking up "a", "b", "a" returns 1, 2, 1, and the next id is 4.
        const int32_t candidate = current_++;
        auto [it, fresh] = strings_.try_emplace(s, candidate);
        // Keys of an unordered_map stay where they are when it grows, and nothing is erased here,
        // so the pointer remains valid.
        previous_ = &it->first;
        previousId_ = it->second;
        return {it->second, fresh};
    }

private:
    int32_t current_ = 1;
    std::unordered_map<std::string, int32_t> strings_;
    const std::string* previous_ = nullptr;
    int32_t previousId_ = 0;
};

// A string is written in full the first time and as a reference to its id afterwards. Looking it
// up advances the counter, so strings must be passed in the order in which they stand in the
// stream.
void writeStringMember(Writer& w, IdCounter& ids, const std::string& s) {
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

// What a member or element holds. A default Value is null, which the expansion of null runs relies
// on. An Object value carries just an id, whose object may not have been read yet.
struct Value {
    enum class Kind { Null, Primitive, Object };
    Kind kind = Kind::Null;
    int32_t id = 0;          // Object: the object id, inline or referenced
    uint8_t primitive = 0;   // Primitive: its type code
    int64_t number = 0;      // Primitive: integer types only
};

// The layout of a class, kept apart from its objects because a later record can reuse it by id.
// When types is filled, it and primitives run parallel to members.
struct ClassMeta {
    std::string name;
    std::vector<std::string> members;
    std::vector<uint8_t> types;       // empty when the record carried no member types
    std::vector<uint8_t> primitives;  // per member, for primitive members
};

// text is used by strings, and meta, an index into metas_, by classes. values holds one entry per
// member of a class or per element of an array, but stays empty for an array of primitives, whose
// contents are dropped.
struct Object {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::string text;
    size_t meta = 0;
    std::vector<Value> values;
};

// Where a record stands decides what it may be: the end mark is accepted only at TopLevel, and a
// null run only as an Element.
enum class Slot { TopLevel, Member, Element };

// Keeps a view of the input, so the bytes must outlive the parser. Call parse once, and resolve
// only if it returned true. The reading methods return false after a failure, and their output
// parameters must not be used then.
class Parser {
public:
    explicit Parser(std::string_view in) : in_(in), budget_(in.size()) {}

    bool parse();
    ReadResult resolve();
    const std::string& error() const { return error_; }

private:
    // Keeps the first message, with the position at that moment. Returning false lets callers fail
    // and return in one statement.
    bool fail(const std::string& message) {
        if (error_.empty()) error_ = "at byte " + std::to_string(pos_) + ": " + message;
        return false;
    }
    // pos_ moves forward only after need has confirmed the bytes, so this subtraction cannot wrap
    // around.
    size_t remaining() const { return in_.size() - pos_; }
    bool need(size_t n, const char* what) {
        if (remaining() < n) return fail(std::string("truncated ") + what);
        return true;
    }
    bool u8(uint8_t& v, const char* what) {
        if (!need(1, what)) return false;
        v = static_cast<uint8_t>(in_[pos_++]);
        return true;
    }
    bool i32(int32_t& v, const char* what) {
        if (!need(4, what)) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    // Callers convert the number to size_t, where a negative one would turn into a huge size.
    bool count(int32_t& v, const char* what) {
        if (!i32(v, what)) return false;
        if (v < 0) return fail(std::string("negative ") + what);
        return true;
    }
    bool text(std::string& s, const char* what);
    bool skip(size_t n, const char* what) {
        if (!need(n, what)) return false;
        pos_ += n;
        return true;
    }
    // The budget starts at the input's size and is shared by the whole parse. It is needed because
    // a null run describes many elements in a few bytes: nested arrays could each stay within the
    // bytes left and still add up to far more. An input of 100 bytes may yield at most 100 members
    // and elements together.
    bool spend(size_t n) {
        if (n > budget_) return fail("more values than the input can hold");
        budget_ -= n;
        return true;
    }

    bool primitive(uint8_t type, Value& out);
    bool primitiveType(uint8_t& type);
    bool additionalInfo(uint8_t binaryType, uint8_t& primitive);
    bool record(Slot slot, int depth, Value& out, int32_t& nullRun, bool& end);
    bool classRecord(uint8_t kind, int depth, int32_t& id);
    bool arrayElements(Object& array, size_t elements, uint8_t binaryType, uint8_t primitive, int depth);
    bool arrayRecord(uint8_t kind, int depth, int32_t& id);
    // A second object under the same id would make references to it ambiguous. Containers are
    // added after their contents have been read, so nested objects are stored first.
    bool addObject(int32_t id, Object object) {
        if (!objects_.emplace(id, std::move(object)).second) return fail("object id " + std::to_string(id) + " used twice");
        return true;
    }

    // Gives null for a null or primitive value as well as for an id that no record defined, so
    // callers that report these differently must look at the kind first.
    const Object* find(const Value& v) const {
        if (v.kind != Value::Kind::Object) return nullptr;
        auto it = objects_.find(v.id);
        return it == objects_.end() ? nullptr : &it->second;
    }
    // Only for objects of kind Class: in the others meta keeps its default 0 and would point at an
    // unrelated layout. A null result means the class has no such member, which is different from
    // a member holding null.
    const Value* member(const Object& o, std::string_view name) const {
        const ClassMeta& meta = metas_[o.meta];
        for (size_t i = 0; i < meta.members.size(); ++i)
            if (meta.members[i] == name) return &o.values[i];
        return nullptr;
    }

    std::string_view in_;
    size_t pos_ = 0;
    size_t budget_;
    std::string error_;
    int32_t rootId_ = 0;
    // Referred to by index, not by pointer, since the vector can move its contents as it grows.
    std::vector<ClassMeta> metas_;
    std::unordered_map<int32_t, size_t> metaById_;
    std::unordered_map<int32_t, Object> objects_;
};

// record, classRecord and arrayElements call one another for nested objects; this limit keeps deep
// nesting from using up the stack.
constexpr int kMaxDepth = 64;

bool Parser::text(std::string& s, const char* what) {
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b = 0;
        if (!u8(b, what)) return false;
        // Four bytes supply 28 bits, so a fifth may add three at most, which keeps the length
        // within 31 bits. The same test refuses a fifth byte that announces a sixth.
        if (i == 4 && b > 0x07) return fail(std::string("bad length of ") + what);
        length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (!need(length, what)) return false;
    s.assign(in_.substr(pos_, length));
    pos_ += length;
    return true;
}

// Checks the code where it is declared, so a bad one is caught even in an array without elements.
bool Parser::primitiveType(uint8_t& type) {
    if (!u8(type, "primitive type")) return false;
    if (type == 0 || type == 4 || type > 16) return fail("bad primitive type " + std::to_string(type));
    return true;
}

// Integers are stored in number; the other types are merely stepped over by their size, so that
// the next record is found.
bool Parser::primitive(uint8_t type, Value& out) {
    out.kind = Value::Kind::Primitive;
    out.primitive = type;
    auto integer = [&](size_t size, bool isSigned) {
        if (!need(size, "primitive value")) return false;
        uint64_t u = 0;
        for (size_t i = 0; i < size; ++i) u |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += size;
        // Fills the upper bits of a negative number: the byte FE is read as 254 and becomes -2.
        // Eight-byte values are left out because they need no filling and a shift by 64 is
        // undefined.
        if (isSigned && size < 8 && (u >> (8 * size - 1)) & 1) u |= ~uint64_t{0} << (8 * size);
        out.number = static_cast<int64_t>(u);
        return true;
    };
    switch (type) {
    case 1: case 2: return integer(1, false);
    case 10: return integer(1, true);
    case 7: return integer(2, true);
    case 14: return integer(2, false);
    case 8: return integer(4, true);
    case 15: return integer(4, false);
    case 9: case 16: return integer(8, type == 9);
    case 6: case 12: case 13: return skip(8, "primitive value");
    case 11: return skip(4, "primitive value");
    case 3: {  // one UTF-8 encoded character
        uint8_t lead = 0;
        if (!u8(lead, "character")) return false;
        // The first byte tells how many follow: E2, for instance, is followed by two more.
        const size_t more = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
        return skip(more, "character");
    }
    case 5: {  // decimal, as text
        std::string ignored;
        return text(ignored, "decimal");
    }
    default: return fail("bad primitive type " + std::to_string(type));
    }
}

// Reads what follows a declared type. Names and library ids are passed over, but they must be
// consumed exactly or the following fields would be read from the wrong place.
bool Parser::additionalInfo(uint8_t binaryType, uint8_t& primitive) {
    std::string ignored;
    switch (binaryType) {
    case kPrimitive: case kPrimitiveArray: return primitiveType(primitive);
    case kSystemClass: return text(ignored, "type name");
    case kClass: {
        int32_t library = 0;
        return text(ignored, "type name") && i32(library, "library id");
    }
    case kString: case kObject: case kObjectArray: case kStringArray: return true;
    default: return fail("bad member type " + std::to_string(binaryType));
    }
}

// Reads one record with any library records before it. At top level it must define an object
// or end the message; as a member or element it may also be a reference, null or primitive.
bool Parser::record(Slot slot, int depth, Value& out, int32_t& nullRun, bool& end) {
    if (depth > kMaxDepth) return fail("objects nested too deeply");
    for (;;) {
        const size_t start = pos_;
        uint8_t kind = 0;
        if (!u8(kind, "record")) return false;
        const bool inside = slot != Slot::TopLevel;
        int32_t id = 0;
        switch (kind) {
        case kBinaryLibrary: {
            std::string name;
            if (!i32(id, "library id") || !text(name, "library name")) return false;
            // A library record yields no value, so the loop goes on to the record after it.
            continue;
        }
        case kClassWithId: case kSystemClassWithMembers: case kClassWithMembers:
        case kSystemClassWithMembersAndTypes: case kClassWithMembersAndTypes:
            if (!classRecord(kind, depth, id)) return false;
            out = Value{Value::Kind::Object, id};
            return true;
        case kBinaryArray: case kArraySinglePrimitive: case kArraySingleObject: case kArraySingleString:
            if (!arrayRecord(kind, depth, id)) return false;
            out = Value{Value::Kind::Object, id};
            return true;
        case kObjectString: {
            Object s;
            if (!i32(id, "object id") || !text(s.text, "string")) return false;
            out = Value{Value::Kind::Object, id};
            return addObject(id, std::move(s));
        }
        case kMessageEnd:
            if (inside) break;
            end = true;
            return true;
        // The target is not looked up here because it may be defined further on; resolve notices
        // if it never was.
        case kMemberReference:
            if (!inside) break;
            if (!i32(id, "reference")) return false;
            out = Value{Value::Kind::Object, id};
            return true;
        case kObjectNull:
            if (!inside) break;
            out = Value{};
            return true;
        case kMemberPrimitiveTyped: {
            if (!inside) break;
            uint8_t type = 0;
            return primitiveType(type) && primitive(type, out);
        }
        case kObjectNullMultiple256: case kObjectNullMultiple: {
            if (slot != Slot::Element) break;
            if (kind == kObjectNullMultiple256) {
                uint8_t n = 0;
                if (!u8(n, "null count")) return false;
                nullRun = n;
            } else if (!count(nullRun, "null count")) {
                return false;
            }
            // nullRun at 0 tells arrayElements that a single value was read, so an empty run could
            // not be told apart from one.
            if (nullRun == 0) return fail("empty null run");
            out = Value{};
            return true;
        }
        default: break;
        }
        // A kind not allowed in this slot leaves the switch and arrives here. Going back to the
        // record's first byte makes the message point at it.
        pos_ = start;
        return fail("unexpected record type " + std::to_string(kind));
    }
}

bool Parser::classRecord(uint8_t kind, int depth, int32_t& id) {
    size_t metaIndex = 0;
    // This form carries no names or types and takes them from an earlier record. That record must
    // be one that brought its own layout, since only those are entered in metaById_.
    if (kind == kClassWithId) {
        int32_t metaId = 0;
        if (!i32(id, "object id") || !i32(metaId, "metadata id")) return false;
        auto it = metaById_.find(metaId);
        if (it == metaById_.end()) return fail("class refers to unknown metadata id " + std::to_string(metaId));
        metaIndex = it->second;
    } else {
        ClassMeta meta;
        int32_t members = 0;
        if (!i32(id, "object id") || !text(meta.name, "class name") || !count(members, "member count")) return false;
        // Even an empty name takes one byte, so a larger count cannot be genuine. The test has to
        // come before the resize that would reserve the memory.
        if (static_cast<size_t>(members) > remaining()) return fail("member count exceeds input");
        meta.members.resize(static_cast<size_t>(members));
        for (auto& name : meta.members)
            if (!text(name, "member name")) return false;
        if (kind == kSystemClassWithMembersAndTypes || kind == kClassWithMembersAndTypes) {
            meta.types.resize(meta.members.size());
            meta.primitives.assign(meta.members.size(), 0);
            // The types of all members come first as one block, and their extra information
            // follows in the same order, hence two loops.
            for (auto& t : meta.types)
                if (!u8(t, "member type")) return false;
            for (size_t i = 0; i < meta.types.size(); ++i)
                if (!additionalInfo(meta.types[i], meta.primitives[i])) return false;
        }
        if (kind == kClassWithMembers || kind == kClassWithMembersAndTypes) {
            int32_t library = 0;
            if (!i32(library, "library id")) return false;
        }
        metaIndex = metas_.size();
        metas_.push_back(std::move(meta));
        // Registered before the members are read, so an object nested inside this one can already
        // reuse its layout.
        if (!metaById_.emplace(id, metaIndex).second) return fail("object id " + std::to_string(id) + " used twice");
    }
    Object object;
    object.kind = Object::Kind::Class;
    object.meta = metaIndex;
    const size_t members = metas_[metaIndex].members.size();
    if (!spend(members)) return false;
    object.values.resize(members);
    for (size_t i = 0; i < members; ++i) {
        // metas_ may grow while members are read, so index it afresh each time.
        const bool typed = !metas_[metaIndex].types.empty();
        // A member declared primitive has its bare value in the stream. Without declared types, a
        // primitive member has to come as a record that names its own type.
        if (typed && metas_[metaIndex].types[i] == kPrimitive) {
            if (!primitive(metas_[metaIndex].primitives[i], object.values[i])) return false;
            continue;
        }
        int32_t nullRun = 0;
        bool end = false;
        if (!record(Slot::Member, depth + 1, object.values[i], nullRun, end)) return false;
    }
    return addObject(id, std::move(object));
}

bool Parser::arrayElements(Object& array, size_t elements, uint8_t binaryType, uint8_t primitiveCode, int depth) {
    // Refuses an implausible length before memory is reserved for it.
    if (elements > remaining()) return fail("array length exceeds input");
    if (binaryType == kPrimitive) {
        // A string dictionary needs no primitive arrays, so the values are read past and not kept,
        // and nothing is taken from the budget.
        for (size_t i = 0; i < elements; ++i) {
            Value ignored;
            if (!primitive(primitiveCode, ignored)) return false;
        }
        return true;
    }
    if (!spend(elements)) return false;
    array.values.reserve(elements);
    // Counts stored values instead of rounds, because one null run can fill several places.
    while (array.values.size() < elements) {
        Value v;
        int32_t nullRun = 0;
        bool end = false;
        if (!record(Slot::Element, depth + 1, v, nullRun, end)) return false;
        if (nullRun == 0) {
            array.values.push_back(v);
            continue;
        }
        // With ten elements of which seven are read, a run of four is refused and a run of three
        // completes the array.
        if (static_cast<size_t>(nullRun) > elements - array.values.size()) return fail("null run exceeds array");
        array.values.resize(array.values.size() + static_cast<size_t>(nullRun));
    }
    return true;
}

bool Parser::arrayRecord(uint8_t kind, int depth, int32_t& id) {
    Object array;
    array.kind = Object::Kind::Array;
    int32_t length = 0;
    // Also holds for the single object and string arrays, whose elements are read as records.
    uint8_t binaryType = kObject;
    uint8_t primitiveCode = 0;
    size_t elements = 0;
    if (kind == kBinaryArray) {
        uint8_t shape = 0;
        int32_t rank = 0;
        if (!i32(id, "object id") || !u8(shape, "array shape") || !count(rank, "array rank")) return false;
        if (shape > 5) return fail("bad array shape " + std::to_string(shape));
        if (rank < 1 || rank > 32) return fail("bad array rank " + std::to_string(rank));
        elements = 1;
        for (int32_t r = 0; r < rank; ++r) {
            if (!count(length, "array length")) return false;
            // Tested in 64 bits before multiplying, so the running product never exceeds the bytes
            // left. Dimensions are flattened: lengths 3 and 4 make 12 elements.
            if (static_cast<uint64_t>(elements) * static_cast<uint64_t>(length) > remaining())
                return fail("array length exceeds input");
            elements *= static_cast<size_t>(length);
        }
        // These shapes carry one lower bound per dimension, which has to be stepped over to reach
        // the element type.
        if (shape >= 3) {
            int32_t lowerBound = 0;
            for (int32_t r = 0; r < rank; ++r)
                if (!i32(lowerBound, "lower bound")) return false;
        }
        if (!u8(binaryType, "element type") || !additionalInfo(binaryType, primitiveCode)) return false;
    } else {
        if (!i32(id, "object id") || !count(length, "array length")) return false;
        elements = static_cast<size_t>(length);
        if (kind == kArraySinglePrimitive) {
            binaryType = kPrimitive;
            if (!primitiveType(primitiveCode)) return false;
        }
    }
    if (!arrayElements(array, elements, binaryType, primitiveCode, depth)) return false;
    return addObject(id, std::move(array));
}

// Checks the header and then reads top-level records until the end mark; an input that stops
// before it fails as truncated. The root id is kept for resolve, while the header id has no
// further use.
bool Parser::parse() {
    uint8_t kind = 0;
    int32_t headerId = 0, major = 0, minor = 0;
    if (!u8(kind, "header")) return false;
    if (kind != kHeader) return fail("not a serialization stream (first record " + std::to_string(kind) + ")");
    if (!i32(rootId_, "header") || !i32(headerId, "header") || !i32(major, "header") || !i32(minor, "header"))
        return false;
    if (major != 1 || minor != 0)
        return fail("unsupported stream version " + std::to_string(major) + "." + std::to_string(minor));
    for (;;) {
        Value ignored;
        int32_t nullRun = 0;
        bool end = false;
        if (!record(Slot::TopLevel, 0, ignored, nullRun, end)) return false;
        if (end) return true;
    }
}

// Whether name is generic`arity whose arguments are all System.String, in any library.
bool isStringGeneric(std::string_view name, std::string_view generic, int arity) {
    const std::string head = std::string(generic) + "`" + std::to_string(arity) + "[";
    if (name.substr(0, head.size()) != head) return false;
    size_t at = head.size();
    for (int i = 0; i < arity; ++i) {
        if (at >= name.size() || name[at] != '[') return false;
        // The argument ends at the first closing bracket. One that is itself generic contains
        // another opening bracket and is refused below.
        const size_t close = name.find(']', at);
        if (close == std::string_view::npos) return false;
        const std::string_view arg = name.substr(at + 1, close - at - 1);
        if (arg.find('[') != std::string_view::npos) return false;
        std::string_view type = arg.substr(0, arg.find(','));
        while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
        if (type != "System.String") return false;
        at = close + 1;
        // A comma must follow if more arguments are due, and the outer closing bracket after the
        // last.
        if (at >= name.size() || name[at] != (i + 1 < arity ? ',' : ']')) return false;
        ++at;
    }
    // Nothing may follow the closing bracket, so the name of an array of such a type, ending in
    // "[]", does not match.
    return at == name.size();
}

ReadResult Parser::resolve() {
    ReadResult result;
    // Drops the pairs gathered so far, so a failed result never holds part of a dictionary.
    auto failWith = [&](std::string message) {
        result.error = std::move(message);
        result.entries.clear();
        return result;
    };
    auto describe = [&](const Value& v) {
        return v.kind == Value::Kind::Object ? "object " + std::to_string(v.id) : std::string("a primitive");
    };

    const Object* root = find(Value{Value::Kind::Object, rootId_});
    if (!root) return failWith("root object " + std::to_string(rootId_) + " is missing");
    // The kind is tested first because meta is meaningful for classes alone.
    if (root->kind != Object::Kind::Class ||
        !isStringGeneric(metas_[root->meta].name, "System.Collections.Generic.Dictionary", 2))
        return failWith("root object is not a Dictionary<string,string>");

    // The value must be a non-negative 32-bit integer but is not compared with the number of
    // pairs.
    const Value* hashSize = member(*root, "HashSize");
    if (!hashSize || hashSize->kind != Value::Kind::Primitive || hashSize->primitive != kInt32 || hashSize->number < 0)
        return failWith("dictionary has no valid HashSize");
    const Value* pairs = member(*root, "KeyValuePairs");
    // An absent or null array stands for an empty dictionary, which is accepted only together with
    // a HashSize of 0.
    if (!pairs || pairs->kind == Value::Kind::Null) {
        if (hashSize->number != 0) return failWith("dictionary has a HashSize but no KeyValuePairs");
        result.ok = true;
        return result;
    }
    const Object* array = find(*pairs);
    if (!array) return failWith("KeyValuePairs refers to missing " + describe(*pairs));
    if (array->kind != Object::Kind::Array) return failWith("KeyValuePairs is not an array");

    // The views point into strings held by objects_, which does not change while the references
    // are followed.
    std::unordered_set<std::string_view> seen;
    result.entries.reserve(array->values.size());
    for (size_t i = 0; i < array->values.size(); ++i) {
        const std::string where = "pair " + std::to_string(i) + ": ";
        if (array->values[i].kind == Value::Kind::Null) return failWith(where + "is null");
        const Object* pair = find(array->values[i]);
        if (!pair) return failWith(where + "refers to missing " + describe(array->values[i]));
        if (pair->kind != Object::Kind::Class ||
            !isStringGeneric(metas_[pair->meta].name, "System.Collections.Generic.KeyValuePair", 2))
            return failWith(where + "is not a KeyValuePair<string,string>");
        const Value* key = member(*pair, "key");
        const Value* value = member(*pair, "value");
        if (!key || !value) return failWith(where + "lacks its key or value");
        if (key->kind == Value::Kind::Null) return failWith(where + "null key");
        const Object* keyText = find(*key);
        if (!keyText || keyText->kind != Object::Kind::String) return failWith(where + "key is not a string");
        std::string valueText;
        // A null value is returned as empty text, so the caller cannot tell the two apart. A null
        // key was refused above.
        if (value->kind != Value::Kind::Null) {
            const Object* v = find(*value);
            if (!v || v->kind != Object::Kind::String) return failWith(where + "value is not a string");
            valueText = v->text;
        }
        if (!seen.insert(keyText->text).second) return failWith(where + "key \"" + keyText->text + "\" repeated");
        result.entries.emplace_back(keyText->text, std::move(valueText));
    }
    result.ok = true;
    return result;
}

}  // namespace

// Keys are expected to be unique: they are written as given, and resolve refuses a stream that
// repeats one.
std::string writeStringDictionary(const StringPairs& entries) {
    Writer w;
    IdCounter ids;
    // The order of the id calls fixes the numbers in the stream. The root gets 1, the comparer 2
    // and the array 3; the first pair is then -4, its key 5, a different value 6, and the second
    // pair -7.
    const int32_t rootId = ids.next();
    w.byte(kHeader);
    w.int32(rootId);
    // The header id, followed by major version 1 and minor version 0, the only version parse
    // accepts.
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
    // The four entries below follow these types in order: a type code for a primitive, a class
    // name for a system class. Changing one list means changing the other.
    for (uint8_t type : {kPrimitive, kSystemClass, kPrimitive, kSystemClass}) w.byte(type);
    w.byte(kInt32);
    w.text(comparerType());
    w.byte(kInt32);
    w.text(pairType() + "[]");
    w.int32(static_cast<int32_t>(entries.size()));  // one version step per entry added
    // The comparer and the array are given by id here and written afterwards as top-level records.
    // Their ids had to be drawn before the dictionary was written.
    w.byte(kMemberReference);
    w.int32(comparerId);
    w.int32(hashSizeFor(entries.size()));
    w.byte(kMemberReference);
    w.int32(pairsId);

    w.byte(kSystemClassWithMembersAndTypes);
    w.int32(comparerId);
    w.text(comparerType());
    // The comparer has no members, so its record ends with this count.
    w.int32(0);

    w.byte(kBinaryArray);
    w.int32(pairsId);
    w.byte(0);  // single-dimensional, zero-based
    w.int32(1);
    w.int32(static_cast<int32_t>(entries.size()));
    w.byte(kSystemClass);
    w.text(pairType());

    // 0 means that no pair has been written yet; it cannot be a pair's id, because those are
    // negative. The first pair carries the member names and types, and later ones point back to
    // it.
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
            // The pair's own id comes first and then that of the pair whose layout it shares, the
            // order in which classRecord reads them.
            w.byte(kClassWithId);
            w.int32(pairId);
            w.int32(firstPairId);
        }
        // Key before value, matching the declared members and the order in which the ids are
        // counted.
        writeStringMember(w, ids, key);
        writeStringMember(w, ids, value);
    }
    w.byte(kMessageEnd);
    return w.take();
}

// The strings in the result are copies, so it can outlive both the parser and bytes. If parse
// fails, resolve is not run, since the stored objects may be incomplete.
ReadResult readStringDictionary(std::string_view bytes) {
    Parser parser(bytes);
    if (!parser.parse()) {
        ReadResult failed;
        failed.error = parser.error();
        return failed;
    }
    return parser.resolve();
}

}  // namespace plat::nrbf
