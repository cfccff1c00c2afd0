#pragma once
#include <string>
#include <string_view>

namespace porumea::test {

// Content wrapped in `depth` nested elements: 100,000 of them is about 700 KB, well under what
// a download may be, and deep enough to end any reader that walks a document by recursion.
inline std::string nestedDeep(std::string_view content, int depth = 100000) {
    std::string xml;
    xml.reserve(static_cast<size_t>(depth) * 7 + content.size());
    for (int i = 0; i < depth; ++i) xml += "<d>";
    xml += content;
    for (int i = 0; i < depth; ++i) xml += "</d>";
    return xml;
}

}  // namespace porumea::test
