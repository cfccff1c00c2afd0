/*
 * Reads the key and IV from a configuration file and uses them to turn documents into the server's
 * Base64 body and back. Both directions take the keys as loaded, so the checks on length and
 * characters happen once, when they are read.
 */
#include "server/document_cipher.h"

#include <utility>
#include <vector>

#include "platform/codec/base64.h"
#include "platform/codec/config.h"
#include "platform/codec/rijndael.h"

namespace porumea::server {
namespace {

// Counts bytes, not characters, so a text with an accented letter fails even if it looks 32 long.
bool isCipherText(const std::string& value) {
    if (value.size() != plat::rijndael256::kKeySize) return false;
    for (unsigned char c : value)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

}  // namespace

std::optional<CipherKeys> loadCipherKeys(const std::string& configPath, std::string& error, std::string* warnings) {
    std::vector<std::string> errors;
    const plat::Config config = plat::Config::load(configPath, errors);
    const std::string unreadable = configPath + ": cannot read the file";
    // Recognised by its exact wording, which must stay the same as the one Config::load reports.
    // Other errors concern single lines and become warnings.
    if (!errors.empty() && errors.front() == unreadable) {
        error = unreadable;
        return std::nullopt;
    }
    if (warnings)
        for (const std::string& line : errors) *warnings += line + "\n";
    CipherKeys keys;
    const std::pair<const char*, std::string*> fields[] = {{"cipher_key", &keys.key}, {"cipher_iv", &keys.iv}};
    for (const auto& [name, field] : fields) {
        const std::string value = config.get(name, "");
        if (value.empty()) {
            error = configPath + ": " + name + " is not set";
            return std::nullopt;
        }
        // The message gives the length only, so the key itself does not end up in a log.
        if (!isCipherText(value)) {
            error = configPath + ": " + name + " must be 32 printable ASCII characters (it is " +
                    std::to_string(value.size()) + " bytes)";
            return std::nullopt;
        }
        *field = value;
    }
    return keys;
}

// Zero padding fills the last block: 33 bytes become 64 of ciphertext, which is 88 characters of
// Base64.
std::string encipherDocument(const CipherKeys& keys, std::string_view plain) {
    // The keys were checked when they were loaded, so the cipher cannot refuse them.
    return plat::base64::encode(plat::rijndael256::encrypt(keys.key, keys.iv, plain).value_or(std::string()));
}

// Sets error only on failure. A document that itself ends in zero bytes comes back without them,
// as they look the same as padding.
std::optional<std::string> decipherDocument(const CipherKeys& keys, std::string_view text, std::string& error) {
    const std::optional<std::string> cipher = plat::base64::decode(text);
    if (!cipher) {
        error = "the text is not Base64";
        return std::nullopt;
    }
    std::optional<std::string> plain = plat::rijndael256::decrypt(keys.key, keys.iv, *cipher);
    if (!plain) error = "the ciphertext is not a whole number of 32-byte blocks";
    return plain;
}

}  // namespace porumea::server
