#pragma once
#include <cstdint>
#include <string>

// Record and type codes of MS-NRBF, and the type names of the stored dictionary, shared by the
// reader and the writer.
namespace plat::nrbf::format {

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

constexpr uint8_t kInt32 = 8;  // primitive type code

// Assembly-qualified names as mscorlib 4.0.0.0 spells them.
const std::string& dictionaryType();
const std::string& comparerType();
const std::string& pairType();

}  // namespace plat::nrbf::format
