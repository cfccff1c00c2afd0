#pragma once
#include <optional>
#include <string>
#include <string_view>

// Rijndael with a 256-bit block and a 256-bit key in CBC mode with zero padding, the cipher
// of the server's documents.
namespace plat::rijndael256 {

constexpr size_t kBlockSize = 32;
constexpr size_t kKeySize = 32;

// Pads plain with zero bytes to a whole number of blocks; an empty text stays empty (no block
// is added when the length is already whole). nullopt when key or iv is not 32 bytes.
std::optional<std::string> encrypt(std::string_view key, std::string_view iv, std::string_view plain);

// Removes every zero byte at the end of the deciphered text, so a plain text that itself ended
// in zero bytes loses them. nullopt when key or iv is not 32 bytes or cipher is not a whole
// number of blocks.
std::optional<std::string> decrypt(std::string_view key, std::string_view iv, std::string_view cipher);

}  // namespace plat::rijndael256
