/*
 * Converts bytes to base64 text and back, and can encode again just the groups that a changed
 * range touches. Both directions rest on one alphabet: encoding indexes it, and decoding uses a
 * table derived from it at compile time. Three bytes become four characters, and that ratio gives
 * the buffer sizes and the offsets of a partial encoding.
 */
#include "platform/codec/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace plat::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int8_t kSpace = -2;
constexpr int8_t kInvalid = -1;

constexpr std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table{};
    for (auto& v : table) v = kInvalid;
    // Stopping at 64 leaves out the literal's terminating zero, so a NUL in a text stays invalid.
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'}) table[static_cast<unsigned char>(c)] = kSpace;
    return table;
}

constexpr std::array<int8_t, 256> kTable = makeTable();

}  // namespace

std::string encode(std::string_view bytes) {
    // Rounds up to whole groups and fills them with padding in advance: four bytes give eight
    // characters, of which the last two are never overwritten.
    std::string out((bytes.size() + 2) / 3 * 4, '=');
    char* o = out.data();
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = static_cast<uint8_t>(bytes[i]) << 16 | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = kAlphabet[v & 63];
        o += 4;
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        o[0] = kAlphabet[v >> 18];
        o[1] = kAlphabet[(v >> 12) & 63];
        if (rest == 2) o[2] = kAlphabet[(v >> 6) & 63];  // the rest stays "="
    }
    return out;
}

Span encodeSpan(std::string_view bytes, size_t from, size_t to) {
    to = std::min(to, bytes.size());
    from = std::min(from, to);
    // Widens the range to whole groups. With ten bytes and the range [4, 5), first is 1 and last
    // is 6, so bytes 3 to 5 are encoded for position 4.
    const size_t first = from / 3, last = std::min((to + 2) / 3 * 3, bytes.size());
    return {first * 4, encode(bytes.substr(first * 3, last - first * 3))};
}

std::optional<std::string> decode(std::string_view text) {
    std::string out(text.size() / 4 * 3 + 3, '\0');
    char* o = out.data();
    uint32_t quad = 0;
    int filled = 0;   // sextets in the current quad
    int padding = 0;  // "=" seen; only white space may follow the quad they close
    for (char ch : text) {
        const int8_t v = kTable[static_cast<unsigned char>(ch)];
        if (v >= 0 && padding == 0) {
            // quad is not cleared between groups; older sextets move up and the casts to char cut
            // them off.
            quad = quad << 6 | static_cast<uint32_t>(v);
            if (++filled == 4) {
                *o++ = static_cast<char>(quad >> 16);
                *o++ = static_cast<char>(quad >> 8);
                *o++ = static_cast<char>(quad);
                filled = 0;
            }
            continue;
        }
        if (v == kSpace) continue;
        // "=" may fill only the third and fourth places of the last quad.
        if (ch != '=' || filled + padding < 2 || filled + padding >= 4) return std::nullopt;
        ++padding;
    }
    // Once padding has begun the quad must be full: "QQ==" passes, "QQ=" does not.
    if (filled + padding != (padding == 0 ? 0 : 4)) return std::nullopt;
    // Two sextets hold 12 bits, enough for one byte; three hold 18, enough for two.
    if (filled == 2) {
        *o++ = static_cast<char>(quad >> 4);
    } else if (filled == 3) {
        *o++ = static_cast<char>(quad >> 10);
        *o++ = static_cast<char>(quad >> 2);
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

}  // namespace plat::base64
