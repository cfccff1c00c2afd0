#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace com::quorbel::adv {

// The cipher of the server's documents (Rijndael-256, CBC, zero padding, Base64 outside) and
// enciphered preferences entries. Key and IV are the settings "cipher_key" and "cipher_iv".
class Crypt {
public:
    struct Keys {
        std::string key;
        std::string iv;
    };
    // None, with the reason, when either setting is unset or not 32 ASCII characters.
    static std::optional<Keys> keys(std::string* problem = nullptr);

    // Base64 ciphertext to plain text; none, with the reason, when the text is not Base64, the
    // bytes are not whole blocks or the keys are not set.
    static std::optional<std::string> decipher(std::string_view text, std::string* problem = nullptr);
    static std::optional<std::string> encipher(std::string_view text, std::string* problem = nullptr);

    // As above; a failure is logged and gives empty text.
    static std::string Decrypt(std::string_view prm_text_to_decrypt);
    static std::string Encrypt(std::string_view prm_text_to_encrypt);

    // Entries whose name and value are both enciphered. Writes are flushed at once.
    static void SetString(std::string_view key, std::string_view val);
    static void SetInt(std::string_view key, long long val);
    static std::string GetString(std::string_view key, std::string_view def);
    static std::string GetString(std::string_view key);
    static long long GetInt(std::string_view key);
    static long long GetInt(std::string_view key, long long def);
    static std::string GetRaw(std::string_view key);
    static bool HasKey(std::string_view key);
};

}  // namespace com::quorbel::adv
