#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com::quorbel {

// Name-to-value pairs of a URL template, in the order they were added.
using UrlParams = std::vector<std::pair<std::string, std::string>>;

class Util {
public:
    // Replaces every "#name#" of the template by its value, pair by pair in order. Values are
    // percent-encoded, so they cannot break the query or form a placeholder of a later pair.
    // A placeholder without a pair stays as it is.
    static std::string replaceUrl(std::string url, const UrlParams& param);

    // RFC 3986: letters, digits and "-._~" stay; every other byte becomes %XX.
    static std::string percentEncode(std::string_view value);

    // "OS", "バージョン" and "aid", the pairs every request starts with.
    static UrlParams requestParams();
};

}  // namespace com::quorbel
