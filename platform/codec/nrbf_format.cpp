/*
 * Builds the assembly-qualified type names around one shared string argument, so the dictionary,
 * comparer and pair names spell it alike. Function-local statics build each name on first use, so
 * callers need not care about initialization order across translation units.
 */
#include "platform/codec/nrbf_format.h"

namespace plat::nrbf::format {
namespace {

const std::string& stringType() {
    static const std::string s =
        "System.String, mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
    return s;
}

}  // namespace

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

}  // namespace plat::nrbf::format
