#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace porumea::server {

// The key and IV texts the maker's server enciphers its documents with: 32 ASCII characters each.
struct CipherKeys {
    std::string key;
    std::string iv;
};

// Reads cipher_key and cipher_iv from the configuration file at configPath. nullopt with one
// line in error when the file cannot be read or either value is unset or not 32 printable ASCII
// characters. Lines of the file that do not parse are skipped and listed in warnings.
std::optional<CipherKeys> loadCipherKeys(const std::string& configPath, std::string& error,
                                         std::string* warnings = nullptr);

// The body the server sends for a document: Base64 (standard, no line breaks) of the
// Rijndael-256-CBC zero-padded ciphertext of its bytes.
std::string encipherDocument(const CipherKeys& keys, std::string_view plain);

// The reverse; nullopt with the reason in error for text that is not Base64 or not a whole
// number of cipher blocks. Zero bytes at the end of the plain text are dropped.
std::optional<std::string> decipherDocument(const CipherKeys& keys, std::string_view text, std::string& error);

}  // namespace porumea::server
