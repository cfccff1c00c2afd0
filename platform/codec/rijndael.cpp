/*
 * Runs whole strings through libmcrypt, transforming a private copy of the input in place. Both
 * directions check the sizes, return early on empty data, then open a fresh Module, key it with
 * init and pass the buffer through once. Refused sizes and library errors come back as nullopt,
 * and the Module destructor releases the handle on all of these paths.
 */
#include "platform/codec/rijndael.h"

#include <mcrypt.h>

#include <array>
#include <limits>

namespace plat::rijndael256 {
namespace {

// One module per call: a CBC module carries its chaining state from call to call.
class Module {
public:
    Module() {
        char algorithm[] = "rijndael-256";
        char mode[] = "cbc";
        td_ = mcrypt_module_open(algorithm, nullptr, mode, nullptr);
    }
    ~Module() {
        if (td_ == MCRYPT_FAILED) return;
        // Deinit undoes mcrypt_generic_init, so it runs just when that succeeded and comes before
        // the close.
        if (initialised_) mcrypt_generic_deinit(td_);
        mcrypt_module_close(td_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool init(std::string_view key, std::string_view iv) {
        if (td_ == MCRYPT_FAILED || key.size() != kKeySize || iv.size() != kBlockSize) return false;
        if (mcrypt_enc_get_block_size(td_) != static_cast<int>(kBlockSize)) return false;
        // mcrypt_generic_init takes non-const pointers, so it gets local copies; the size checks
        // above mean both arrays are filled completely.
        std::array<char, kKeySize> k{};
        std::array<char, kBlockSize> v{};
        key.copy(k.data(), k.size());
        iv.copy(v.data(), v.size());
        initialised_ = mcrypt_generic_init(td_, k.data(), static_cast<int>(k.size()), v.data()) >= 0;
        return initialised_;
    }
    MCRYPT handle() const { return td_; }

private:
    MCRYPT td_ = MCRYPT_FAILED;
    bool initialised_ = false;
};

}  // namespace

std::optional<std::string> encrypt(std::string_view key, std::string_view iv, std::string_view plain) {
    if (key.size() != kKeySize || iv.size() != kBlockSize) return std::nullopt;
    // The library takes the length as int. Keeping one block in reserve leaves room for the
    // rounding up below.
    if (plain.size() > static_cast<size_t>(std::numeric_limits<int>::max()) - kBlockSize) return std::nullopt;
    std::string buffer(plain);
    // 33 bytes give (33 + 31) / 32 * 32 = 64, while 32 bytes stay 32.
    buffer.resize((plain.size() + kBlockSize - 1) / kBlockSize * kBlockSize, '\0');
    if (buffer.empty()) return buffer;
    Module module;
    if (!module.init(key, iv)) return std::nullopt;
    if (mcrypt_generic(module.handle(), buffer.data(), static_cast<int>(buffer.size())) != 0) return std::nullopt;
    return buffer;
}

std::optional<std::string> decrypt(std::string_view key, std::string_view iv, std::string_view cipher) {
    if (key.size() != kKeySize || iv.size() != kBlockSize || cipher.size() % kBlockSize != 0) return std::nullopt;
    if (cipher.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return std::nullopt;
    std::string buffer(cipher);
    if (buffer.empty()) return buffer;
    Module module;
    if (!module.init(key, iv)) return std::nullopt;
    if (mdecrypt_generic(module.handle(), buffer.data(), static_cast<int>(buffer.size())) != 0) return std::nullopt;
    // A text of nothing but zero bytes has no such position (npos) and becomes empty.
    const size_t end = buffer.find_last_not_of('\0');
    buffer.resize(end == std::string::npos ? 0 : end + 1);
    return buffer;
}

}  // namespace plat::rijndael256
