/*
 * Decodes a serialized dictionary in two steps that share one Parser. parse() walks the records
 * once, checking lengths against the input before using them, and collects class layouts, objects
 * and a common pool of values linked only by object id; it ends by sorting the id index. resolve()
 * must follow a successful parse(), because it searches that index to get from the root through
 * the pair array to each key and value. Texts stay views into the input until resolve() copies the
 * accepted entries, and the first failure in either step ends the read.
 */
#include "platform/codec/nrbf.h"

#include "platform/codec/nrbf_format.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace plat::nrbf {
namespace {

using namespace format;

// One member or element as it was read. An object is held by id alone, so an inline object and a
// reference look the same afterwards, and a reference may come before the object it names. The
// default is Null, which is how pool entries read until they are filled.
struct Value {
    enum class Kind { Null, Primitive, Object };
    Kind kind = Kind::Null;
    int32_t id = 0;          // Object: the object id, inline or referenced
    uint8_t primitive = 0;   // Primitive: its type code
    // An unsigned 64-bit value above the signed maximum wraps to negative here; types whose bytes
    // are only skipped leave it 0.
    int64_t number = 0;      // Primitive: integer types only
};

// Texts are views into the input, which outlives the parse.
struct ClassMeta {
    std::string_view name;
    std::vector<std::string_view> members;
    std::vector<uint8_t> types;       // empty when the record carried no member types
    std::vector<uint8_t> primitives;  // per member, for primitive members
};

// text is set for strings, meta for classes, first and count for classes and arrays. These are
// positions, not pointers, because metas_ and pool_ can reallocate while parsing goes on.
struct Object {
    enum class Kind { String, Class, Array };
    Kind kind = Kind::String;
    std::string_view text;
    size_t meta = 0;
    size_t first = 0;  // its member or element values in the value pool
    size_t count = 0;
};

// Where a record is being read, which decides what may stand there: the end record only at top
// level, references, single nulls and typed primitives only inside an object, null runs only among
// array elements.
enum class Slot { TopLevel, Member, Element };

class Parser {
public:
    explicit Parser(std::string_view in) : in_(in), budget_(in.size()) {}

    bool parse();
    ReadResult resolve();
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& message) {
        // The first message is kept, so the byte named is where reading first went wrong. need()
        // fails before pos_ moves, so for a truncated number that is its first byte.
        if (error_.empty()) error_ = "at byte " + std::to_string(pos_) + ": " + message;
        return false;
    }
    size_t remaining() const { return in_.size() - pos_; }
    bool need(size_t n, const char* what) {
        // Compares n with what is left instead of adding it to pos_, so a huge n cannot wrap
        // around and pass.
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
        // Little-endian, assembled byte by byte so the host's byte order does not matter: 2c 01 00
        // 00 gives 0x2c + (1 << 8) = 300.
        for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += 4;
        v = static_cast<int32_t>(u);
        return true;
    }
    bool count(int32_t& v, const char* what) {
        if (!i32(v, what)) return false;
        // Callers convert counts to size_t, where a negative one would turn into an enormous
        // length.
        if (v < 0) return fail(std::string("negative ") + what);
        return true;
    }
    bool text(std::string_view& s, const char* what);
    bool skip(size_t n, const char* what) {
        if (!need(n, what)) return false;
        pos_ += n;
        return true;
    }
    bool primitive(uint8_t type, Value& out);
    bool primitiveType(uint8_t& type);
    bool additionalInfo(uint8_t binaryType, uint8_t& primitive);
    bool record(Slot slot, int depth, Value& out, int32_t& nullRun, bool& end);
    bool classRecord(uint8_t kind, int depth, int32_t& id);
    bool arrayElements(Object& array, uint8_t binaryType, uint8_t primitive, int depth);
    bool arrayRecord(uint8_t kind, int depth, int32_t& id);
    // Reserves n values in the pool for the object being read.
    bool allocate(Object& object, size_t n) {
        // The budget starts at the input's byte length and is shared by all objects. Without it, a
        // class of 1000 members declared once could be named again by many nine-byte records, each
        // reserving 1000 values before its members are read. The values are reserved in one block
        // up front, so they stay contiguous although nested objects add their own behind them.
        if (n > budget_) return fail("more values than the input can hold");
        budget_ -= n;
        object.first = pool_.size();
        object.count = n;
        pool_.resize(pool_.size() + n);
        return true;
    }
    void addObject(int32_t id, const Object& object) {
        // Takes the position that push_back is about to fill, so the two lines cannot change
        // places. Repeated ids are let in here and caught by indexObjects().
        index_.emplace_back(id, objects_.size());
        objects_.push_back(object);
    }
    bool indexObjects();

    const Object* find(const Value& v) const {
        if (v.kind != Value::Kind::Object) return nullptr;
        // Works only once indexObjects() has sorted index_. Position 0 is the lowest possible for
        // an id, so the search lands on that id's entry if there is one, and on a greater id or
        // the end otherwise.
        auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<int32_t, size_t>(v.id, 0));
        return it == index_.end() || it->first != v.id ? nullptr : &objects_[it->second];
    }
    std::span<const Value> values(const Object& o) const { return {pool_.data() + o.first, o.count}; }
    const Value* member(const Object& o, std::string_view name) const {
        // Names and values run in parallel: the value of member i is at first + i. The object must
        // be a class, since strings and arrays leave meta at 0, which says nothing about them.
        const ClassMeta& meta = metas_[o.meta];
        for (size_t i = 0; i < meta.members.size(); ++i)
            if (meta.members[i] == name) return &pool_[o.first + i];
        return nullptr;
    }

    std::string_view in_;
    size_t pos_ = 0;
    size_t budget_;
    std::string error_;
    int32_t rootId_ = 0;
    std::vector<ClassMeta> metas_;
    // Maps the id of the object whose record spelled out a class layout to its place in metas_;
    // later kClassWithId records name that id instead of repeating names and types.
    std::unordered_map<int32_t, size_t> metaById_;
    std::vector<Object> objects_;
    std::vector<std::pair<int32_t, size_t>> index_;  // object id to objects_, sorted after the parse
    std::vector<Value> pool_;
};

// Nested objects are read by recursion, so this bounds the stack an input can make the parser use.
constexpr int kMaxDepth = 64;

bool Parser::text(std::string_view& s, const char* what) {
    // The length comes in groups of seven bits, lowest first, and a set high bit says another byte
    // follows: ac 02 is 0x2c + (2 << 7) = 300. A fifth byte may supply only bits 28 to 30, so a
    // value above 7 is refused there, which also rules out a sixth byte and keeps the length below
    // 2^31.
    uint32_t length = 0;
    for (int i = 0;; ++i) {
        uint8_t b = 0;
        if (!u8(b, what)) return false;
        if (i == 4 && b > 0x07) return fail(std::string("bad length of ") + what);
        length |= static_cast<uint32_t>(b & 0x7f) << (7 * i);
        if (!(b & 0x80)) break;
    }
    if (!need(length, what)) return false;
    s = in_.substr(pos_, length);
    pos_ += length;
    return true;
}

bool Parser::primitiveType(uint8_t& type) {
    if (!u8(type, "primitive type")) return false;
    // What passes, 1 to 16 without 4, is exactly the set of codes primitive() has cases for; the
    // two must be changed together.
    if (type == 0 || type == 4 || type > 16) return fail("bad primitive type " + std::to_string(type));
    return true;
}

bool Parser::primitive(uint8_t type, Value& out) {
    out.kind = Value::Kind::Primitive;
    out.primitive = type;
    auto integer = [&](size_t size, bool isSigned) {
        if (!need(size, "primitive value")) return false;
        uint64_t u = 0;
        for (size_t i = 0; i < size; ++i) u |= static_cast<uint64_t>(static_cast<uint8_t>(in_[pos_ + i])) << (8 * i);
        pos_ += size;
        // Fills the bytes above the value with its sign bit: a signed byte fe is read as 254, bit
        // 7 is set, and setting bits 8 and up makes it -2. Eight-byte values already fill the
        // word, and shifting by 64 would be undefined.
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
    // Only the width matters for these types, to find where the next value starts; resolve() uses
    // no number but an Int32.
    case 6: case 12: case 13: return skip(8, "primitive value");
    case 11: return skip(4, "primitive value");
    case 3: {  // one UTF-8 encoded character
        uint8_t lead = 0;
        if (!u8(lead, "character")) return false;
        // The lead byte tells how many bytes follow: e2 is at least e0 but below f0, so two more
        // are skipped, three in all.
        const size_t more = lead < 0x80 ? 0 : lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : 1;
        return skip(more, "character");
    }
    case 5: {  // decimal, as text
        std::string_view ignored;
        return text(ignored, "decimal");
    }
    default: return fail("bad primitive type " + std::to_string(type));
    }
}

// Consumes the extra bytes that some member types carry after their code. They must be read even
// where their content is ignored, or the next field would start at the wrong byte. primitive is
// written only for the two primitive kinds.
bool Parser::additionalInfo(uint8_t binaryType, uint8_t& primitive) {
    std::string_view ignored;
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
    // Callers pass nullRun as 0 and end as false, since only a null run or the end record sets
    // them. Each level of nesting adds one to depth, so depth 64 is still read and 65 is refused.
    if (depth > kMaxDepth) return fail("objects nested too deeply");
    for (;;) {
        const size_t start = pos_;
        uint8_t kind = 0;
        if (!u8(kind, "record")) return false;
        const bool inside = slot != Slot::TopLevel;
        int32_t id = 0;
        switch (kind) {
        case kBinaryLibrary: {
            std::string_view name;
            if (!i32(id, "library id") || !text(name, "library name")) return false;
            // A library record yields no value, so the loop goes on to the record behind it. Its
            // id and name are dropped because type names are accepted from any library.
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
            addObject(id, s);
            return true;
        }
        case kMessageEnd:
            // This break leaves the switch, not the loop, and so reaches the error below: a record
            // that is known but not allowed in this slot is reported like an unknown one.
            if (inside) break;
            end = true;
            return true;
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
            // arrayElements() takes a nullRun of 0 to mean that a single value was read, so an
            // empty run would be counted as one element.
            if (nullRun == 0) return fail("empty null run");
            out = Value{};
            return true;
        }
        default: break;
        }
        // Steps back so that the error names the byte of the record type and not the one after it.
        pos_ = start;
        return fail("unexpected record type " + std::to_string(kind));
    }
}

bool Parser::classRecord(uint8_t kind, int depth, int32_t& id) {
    size_t metaIndex = 0;
    if (kind == kClassWithId) {
        int32_t metaId = 0;
        if (!i32(id, "object id") || !i32(metaId, "metadata id")) return false;
        auto it = metaById_.find(metaId);
        // The layout must have been read already, because the record holds no member count or
        // types of its own and its members could not be told apart.
        if (it == metaById_.end()) return fail("class refers to unknown metadata id " + std::to_string(metaId));
        metaIndex = it->second;
    } else {
        ClassMeta meta;
        int32_t members = 0;
        if (!i32(id, "object id") || !text(meta.name, "class name") || !count(members, "member count")) return false;
        // Each name takes at least its length byte, so a larger count cannot be genuine; checking
        // first avoids a huge resize.
        if (static_cast<size_t>(members) > remaining()) return fail("member count exceeds input");
        meta.members.resize(static_cast<size_t>(members));
        for (auto& name : meta.members)
            if (!text(name, "member name")) return false;
        if (kind == kSystemClassWithMembersAndTypes || kind == kClassWithMembersAndTypes) {
            meta.types.resize(meta.members.size());
            meta.primitives.assign(meta.members.size(), 0);
            for (auto& t : meta.types)
                if (!u8(t, "member type")) return false;
            // A second loop, because the stream holds all the type codes first and then the
            // additional information of the members in the same order.
            for (size_t i = 0; i < meta.types.size(); ++i)
                if (!additionalInfo(meta.types[i], meta.primitives[i])) return false;
        }
        if (kind == kClassWithMembers || kind == kClassWithMembersAndTypes) {
            int32_t library = 0;
            if (!i32(library, "library id")) return false;
        }
        metaIndex = metas_.size();
        metas_.push_back(std::move(meta));
        // The layout is registered before the members are read, so an object nested in this one
        // can already use it by id, as a class holding another of its own kind does.
        if (!metaById_.emplace(id, metaIndex).second) return fail("object id " + std::to_string(id) + " used twice");
    }
    Object object;
    object.kind = Object::Kind::Class;
    object.meta = metaIndex;
    if (!allocate(object, metas_[metaIndex].members.size())) return false;
    for (size_t i = 0; i < object.count; ++i) {
        // metas_ and pool_ may grow while members are read, so index them afresh each time.
        Value v;
        const bool typed = !metas_[metaIndex].types.empty();
        // A member declared primitive is stored as bare bytes with no record type in front. All
        // others, and every member of a class without declared types, are full records.
        if (typed && metas_[metaIndex].types[i] == kPrimitive) {
            if (!primitive(metas_[metaIndex].primitives[i], v)) return false;
        } else {
            int32_t nullRun = 0;
            bool end = false;
            if (!record(Slot::Member, depth + 1, v, nullRun, end)) return false;
        }
        pool_[object.first + i] = v;
    }
    addObject(id, object);
    return true;
}

// Reads array.count elements into the pool; primitive elements are only skipped.
bool Parser::arrayElements(Object& array, uint8_t binaryType, uint8_t primitiveCode, int depth) {
    const size_t elements = array.count;
    // The length arrives in array.count and is cleared until allocate() sets it again, so an array
    // of primitives, which stores nothing, claims no pool values.
    array.count = 0;
    if (elements > remaining()) return fail("array length exceeds input");
    if (binaryType == kPrimitive) {
        for (size_t i = 0; i < elements; ++i) {
            Value ignored;
            if (!primitive(primitiveCode, ignored)) return false;
        }
        return true;
    }
    if (!allocate(array, elements)) return false;
    for (size_t i = 0; i < elements;) {
        Value v;
        int32_t nullRun = 0;
        bool end = false;
        if (!record(Slot::Element, depth + 1, v, nullRun, end)) return false;
        if (nullRun == 0) {
            pool_[array.first + i++] = v;
            continue;
        }
        // Compares with the elements left, which is at least 1 inside the loop: with 5 elements
        // and i at 3, a run of 2 ends the array and a run of 3 is refused.
        if (static_cast<size_t>(nullRun) > elements - i) return fail("null run exceeds array");
        i += static_cast<size_t>(nullRun);  // the pool starts out null
    }
    return true;
}

bool Parser::arrayRecord(uint8_t kind, int depth, int32_t& id) {
    Object array;
    array.kind = Object::Kind::Array;
    int32_t length = 0;
    uint8_t binaryType = kObject;
    uint8_t primitiveCode = 0;
    // An alias, so the length worked out below is what arrayElements() finds in array.count.
    size_t& elements = array.count;
    if (kind == kBinaryArray) {
        uint8_t shape = 0;
        int32_t rank = 0;
        if (!i32(id, "object id") || !u8(shape, "array shape") || !count(rank, "array rank")) return false;
        if (shape > 5) return fail("bad array shape " + std::to_string(shape));
        if (rank < 1 || rank > 32) return fail("bad array rank " + std::to_string(rank));
        // Dimensions are multiplied into one flat element count, 3 by 4 giving 12. Each product is
        // checked against the bytes left before it is stored, so the count cannot grow without
        // limit over up to 32 dimensions.
        elements = 1;
        for (int32_t r = 0; r < rank; ++r) {
            if (!count(length, "array length")) return false;
            if (static_cast<uint64_t>(elements) * static_cast<uint64_t>(length) > remaining())
                return fail("array length exceeds input");
            elements *= static_cast<size_t>(length);
        }
        // These shapes store a lower bound for each dimension; the bounds are read only to reach
        // the element type behind them.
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
    if (!arrayElements(array, binaryType, primitiveCode, depth)) return false;
    addObject(id, array);
    return true;
}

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
        // Only the end record completes the parse; input that stops earlier fails in record() as
        // truncated.
        if (end) return indexObjects();
    }
}

bool Parser::indexObjects() {
    // Sorting waits until all records are read, since ids may come in any order and nested objects
    // are added before the one holding them. It also brings equal ids together, so one pass over
    // neighbours finds an id shared by two objects of whatever kind.
    std::sort(index_.begin(), index_.end());
    auto twice = std::adjacent_find(index_.begin(), index_.end(),
                                    [](const auto& a, const auto& b) { return a.first == b.first; });
    if (twice == index_.end()) return true;
    error_ = "object id " + std::to_string(twice->first) + " used twice";
    return false;
}

// Whether name is the generic type head ("Name`2[") with arity arguments that are all
// System.String, in any library.
bool isStringGeneric(std::string_view name, std::string_view head, int arity) {
    // After the head, each argument must be a bracketed name followed by a comma, or by the
    // closing bracket after the last. For arity 2, "[System.String, mscorlib],[System.String]]"
    // passes: each argument is cut at its first comma, the separators match, and at ends on the
    // length of the name. Text left over fails.
    if (name.substr(0, head.size()) != head) return false;
    size_t at = head.size();
    for (int i = 0; i < arity; ++i) {
        if (at >= name.size() || name[at] != '[') return false;
        const size_t close = name.find(']', at);
        if (close == std::string_view::npos) return false;
        const std::string_view arg = name.substr(at + 1, close - at - 1);
        // An inner bracket means the argument is itself generic, so the bracket found above closes
        // something else.
        if (arg.find('[') != std::string_view::npos) return false;
        std::string_view type = arg.substr(0, arg.find(','));
        while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
        if (type != "System.String") return false;
        at = close + 1;
        if (at >= name.size() || name[at] != (i + 1 < arity ? ',' : ']')) return false;
        ++at;
    }
    return at == name.size();
}

ReadResult Parser::resolve() {
    ReadResult result;
    // Returns a copy of result with ok still false, so each check below can fail in one statement.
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
    if (root->kind != Object::Kind::Class ||
        !isStringGeneric(metas_[root->meta].name, "System.Collections.Generic.Dictionary`2[", 2))
        return failWith("root object is not a Dictionary<string,string>");

    // HashSize must be a non-negative Int32 even when pairs are present, but its amount matters
    // only when they are not.
    const Value* hashSize = member(*root, "HashSize");
    if (!hashSize || hashSize->kind != Value::Kind::Primitive || hashSize->primitive != kInt32 || hashSize->number < 0)
        return failWith("dictionary has no valid HashSize");
    const Value* pairs = member(*root, "KeyValuePairs");
    if (!pairs || pairs->kind == Value::Kind::Null) {
        // With no pair array, only a HashSize of 0 stands for an empty dictionary; any other size
        // suggests that entries were lost, and reading it as empty would hide that.
        if (hashSize->number != 0) return failWith("dictionary has a HashSize but no KeyValuePairs");
        result.ok = true;
        return result;
    }
    const Object* array = find(*pairs);
    if (!array) return failWith("KeyValuePairs refers to missing " + describe(*pairs));
    if (array->kind != Object::Kind::Array) return failWith("KeyValuePairs is not an array");

    const std::span<const Value> elements = values(*array);
    // Indexed by class layout: pairs written by class id share the layout of the first one, so its
    // long type name is compared once.
    std::vector<bool> pairClassChecked(metas_.size(), false);
    std::vector<std::pair<std::string_view, std::string_view>> texts;
    texts.reserve(elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
        auto pairError = [&](const std::string& message) { return failWith("pair " + std::to_string(i) + ": " + message); };
        if (elements[i].kind == Value::Kind::Null) return pairError("is null");
        const Object* pair = find(elements[i]);
        if (!pair) return pairError("refers to missing " + describe(elements[i]));
        if (pair->kind != Object::Kind::Class) return pairError("is not a KeyValuePair<string,string>");
        if (!pairClassChecked[pair->meta]) {  // once per class record, not per pair
            if (!isStringGeneric(metas_[pair->meta].name, "System.Collections.Generic.KeyValuePair`2[", 2))
                return pairError("is not a KeyValuePair<string,string>");
            pairClassChecked[pair->meta] = true;
        }
        // Looked up by name, so the order in which the class lists its members does not matter.
        const Value* key = member(*pair, "key");
        const Value* value = member(*pair, "value");
        if (!key || !value) return pairError("lacks its key or value");
        if (key->kind == Value::Kind::Null) return pairError("null key");
        const Object* keyText = find(*key);
        if (!keyText || keyText->kind != Object::Kind::String) return pairError("key is not a string");
        std::string_view valueText;
        if (value->kind != Value::Kind::Null) {
            // A text used several times is one String object that many ids lead to, so inline and
            // shared strings need no separate handling. A primitive has no object and fails here
            // too.
            const Object* v = find(*value);
            if (!v || v->kind != Object::Kind::String) return pairError("value is not a string");
            valueText = v->text;
        }
        texts.emplace_back(keyText->text, valueText);
    }

    // Sorts a separate list of views to bring equal keys together, leaving texts in stream order
    // for the result. Keys are compared byte by byte, so "a" and "A" are different.
    std::vector<std::string_view> keys;
    keys.reserve(texts.size());
    for (const auto& t : texts) keys.push_back(t.first);
    std::sort(keys.begin(), keys.end());
    auto repeated = std::adjacent_find(keys.begin(), keys.end());
    if (repeated != keys.end()) return failWith("key \"" + std::string(*repeated) + "\" repeated");

    // The copy into owned strings comes last, after every check has passed, so a failed read never
    // hands out part of a dictionary.
    result.entries.reserve(texts.size());
    for (const auto& [key, value] : texts) result.entries.emplace_back(key, value);
    result.ok = true;
    return result;
}

}  // namespace

ReadResult readStringDictionary(std::string_view bytes) {
    // The parser holds views into bytes, but the result owns its strings, so the caller may
    // release the input once this returns.
    Parser parser(bytes);
    if (!parser.parse()) {
        ReadResult failed;
        failed.error = parser.error();
        return failed;
    }
    return parser.resolve();
}

}  // namespace plat::nrbf
