#pragma once
#include <string>
#include <string_view>

// Links the shell hands to the platform (browser or mail program).
namespace shelllinks {

// True for the schemes the game opens: https, http and mailto (case-insensitive).
bool allowedScheme(std::string_view url);
// Opens the link through the platform's URL opener; a link of another scheme, or one that
// carries control characters, is refused with a log line. False when nothing was opened.
bool openLink(std::string_view url);

// The mail address of a mailto link: "@" and the unreserved characters stay, every other byte
// is percent-encoded, so an address from a document cannot add headers or recipients.
std::string encodeMailAddress(std::string_view address);
// Form encoding of a query value (UTF-8): unreserved characters stay, a space becomes "+",
// every other byte %XX.
std::string formEncode(std::string_view text);
// "mailto:" + address + "?subject=" + subject, both encoded.
std::string mailLink(std::string_view address, std::string_view subject);

}  // namespace shelllinks
