#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "platform/core/node.h"
#include "platform/core/routine.h"

namespace com::quorbel {

// Downloads an enciphered XML document (Base64 of Rijndael-256 ciphertext), deciphers and
// parses it. Each download's handlers run at most once between them: onComplete on a parsed
// document, otherwise onError with the reason ("HTTP status 404", "connection refused", "the body
// is not Base64 text", an XML error at its byte, ...).
class XmlLoader : public plat::Component {
public:
    using OnComplete = std::function<void(pugi::xml_document&)>;
    using OnError = std::function<void(const std::string& reason)>;

    // Comments, CDATA, the predefined and numeric character references and nothing else: a
    // DOCTYPE is skipped unread and no entity of it is ever expanded or fetched.
    static constexpr unsigned kParseOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                              pugi::parse_wconv_attribute;

    pugi::xml_document doc;
    bool 読込済 = false;

    // The download as a step sequence, not started; its owner starts it.
    plat::Routine LoadingXml(std::string url, OnComplete onComplete, OnError onError);

    // Adds a loader of its own under host, starts its download there, and removes the loader
    // when the download ends.
    static plat::TaskRef download(plat::Node& host, std::string url, OnComplete onComplete, OnError onError);

    // Every `conf` element's name and value into the preferences store, then one flush. Entries
    // with an empty name or a name the game itself keeps in the store are skipped and logged.
    static void saveVarsToStoreFromXmlLoader(const pugi::xml_document& x);
    // The names the settings document may not write: the saved state, the install id, the save
    // slot, the reward mark, the last place and the hint-unlock flags.
    static bool isSystemOwnedName(std::string_view name);

    // Text of the first node the XPath selects; empty when none or the path does not compile.
    std::string getString(std::string_view path) const;
    std::string getInt(std::string_view path) const { return getString(path); }
    int getRandInRange(std::string_view) const { return 55; }

    // The elements named `name` below `under`, at any depth, in document order. The walk keeps
    // no stack of its own, so a document nested however deep is read like a flat one.
    static std::vector<pugi::xml_node> elementsNamed(const pugi::xml_node& under, std::string_view name);

    // Parses text into into with kParseOptions; false with the reason otherwise.
    static bool parse(pugi::xml_document& into, std::string_view text, std::string& error);
};

}  // namespace com::quorbel
