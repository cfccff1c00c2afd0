/*
 * Turns text into Rijndael-256 ciphertext wrapped in Base64 and back, and keeps preferences
 * entries whose names and values both go through that cipher. encipher and decipher do the work
 * and hand back a reason on failure; Encrypt and Decrypt log that reason and give empty text. An
 * entry is found by enciphering its name again, so a changed key or IV leaves earlier entries
 * unfound.
 */
#include "env/crypt.h"

#include <charconv>

#include "env/env_config.h"
#include "platform/codec/base64.h"
#include "platform/codec/rijndael.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/preferences.h"

namespace com::quorbel::adv {

namespace {

// One length serves key and IV, since a Rijndael-256 block is 32 bytes too. Only 0x20 to 0x7e
// pass, so a tab or a byte of a multibyte character is refused.
bool isAscii32(const std::string& s) {
    if (s.size() != plat::rijndael256::kKeySize) return false;
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

plat::Preferences* preferences() {
    plat::Engine* e = plat::Engine::current();
    plat::Preferences* p = e ? e->service<plat::Preferences>() : nullptr;
    if (!p) plat::Log::error("Crypt: no preferences store");
    return p;
}

// Names are enciphered too; a name that cannot be enciphered matches nothing.
std::optional<std::string> storedName(std::string_view key) { return Crypt::encipher(key); }

}  // namespace

std::optional<Crypt::Keys> Crypt::keys(std::string* problem) {
    Keys k{EnvConfig::get("cipher_key"), EnvConfig::get("cipher_iv")};
    // Only the first bad setting is named: with both unset, the reason speaks of cipher_key.
    const char* bad = !isAscii32(k.key) ? "cipher_key" : !isAscii32(k.iv) ? "cipher_iv" : nullptr;
    if (!bad) return k;
    if (problem) {
        // The string_view makes this compare characters; two plain pointers would compare
        // addresses.
        const std::string& v = bad == std::string_view("cipher_key") ? k.key : k.iv;
        *problem = std::string("the setting ") + bad + (v.empty() ? " is not set" : " is not 32 ASCII characters") +
                   "; enciphered documents cannot be read";
    }
    return std::nullopt;
}

std::optional<std::string> Crypt::decipher(std::string_view text, std::string* problem) {
    auto k = keys(problem);
    if (!k) return std::nullopt;
    auto bytes = plat::base64::decode(text);
    if (!bytes) {
        if (problem) *problem = "the body is not Base64 text";
        return std::nullopt;
    }
    auto plain = plat::rijndael256::decrypt(k->key, k->iv, *bytes);
    // With 32-byte blocks, 64 decoded bytes are two whole blocks, while 40 bytes give no result
    // and "(40 bytes)" in the reason.
    if (!plain) {
        if (problem) *problem = "the body is not a whole number of cipher blocks (" + std::to_string(bytes->size()) +
                                " bytes)";
        return std::nullopt;
    }
    return plain;
}

std::optional<std::string> Crypt::encipher(std::string_view text, std::string* problem) {
    auto k = keys(problem);
    if (!k) return std::nullopt;
    auto cipher = plat::rijndael256::encrypt(k->key, k->iv, text);
    if (!cipher) {
        if (problem) *problem = "the text could not be enciphered";
        return std::nullopt;
    }
    return plat::base64::encode(*cipher);
}

std::string Crypt::Decrypt(std::string_view prm_text_to_decrypt) {
    // Logged before deciphering, so a body that fails is on record too.
    if (EnvConfig::logDocuments())
        plat::Log::info(prm_text_to_decrypt);
    else
        plat::Log::info("Crypt.Decrypt: " + std::to_string(prm_text_to_decrypt.size()) + " bytes");
    std::string problem;
    auto plain = decipher(prm_text_to_decrypt, &problem);
    if (!plain) {
        plat::Log::error("Crypt.Decrypt: " + problem);
        return {};
    }
    return *plain;
}

std::string Crypt::Encrypt(std::string_view prm_text_to_encrypt) {
    std::string problem;
    auto cipher = encipher(prm_text_to_encrypt, &problem);
    if (!cipher) {
        plat::Log::error("Crypt.Encrypt: " + problem);
        return {};
    }
    return *cipher;
}

void Crypt::SetString(std::string_view key, std::string_view val) {
    plat::Preferences* p = preferences();
    auto name = storedName(key);
    auto value = encipher(val);
    // Store, name and value are all checked before anything is written, so no half-made entry
    // appears.
    if (!p || !name || !value) {
        plat::Log::error("Crypt.SetString: the entry was not written");
        return;
    }
    p->setString(*name, *value);
    if (!p->flush()) plat::Log::error("Crypt.SetString: the store refused the write: " + p->lastError());
}

void Crypt::SetInt(std::string_view key, long long val) { SetString(key, std::to_string(val)); }

std::string Crypt::GetString(std::string_view key, std::string_view def) {
    plat::Preferences* p = preferences();
    auto name = storedName(key);
    auto stored = p && name ? p->getString(*name) : std::nullopt;
    // def stands in for a missing entry only; one that is present but cannot be deciphered gives
    // empty text.
    return stored ? Decrypt(*stored) : std::string(def);
}

std::string Crypt::GetString(std::string_view key) { return GetString(key, ""); }

long long Crypt::GetInt(std::string_view key) {
    const std::string text = GetString(key);
    long long n = 0;
    // from_chars leaves n at 0 when the text is empty, does not start with a number or overflows,
    // and stops at the first other character: "12ab" gives 12.
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

// def is for an absent key; an entry that is there but holds no number gives 0.
long long Crypt::GetInt(std::string_view key, long long def) { return HasKey(key) ? GetInt(key) : def; }

// Returns the stored Base64 ciphertext as it is, without deciphering it.
std::string Crypt::GetRaw(std::string_view key) {
    plat::Preferences* p = preferences();
    auto name = storedName(key);
    return p && name ? p->getString(*name, "") : std::string();
}

bool Crypt::HasKey(std::string_view key) {
    plat::Preferences* p = preferences();
    auto name = storedName(key);
    return p && name && p->hasKey(*name);
}

}  // namespace com::quorbel::adv
