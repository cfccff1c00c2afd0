/*
 * Checks a Rijndael codec with 256-bit blocks, keys and IVs in CBC mode. Keys, IVs and texts pass
 * through encrypt and decrypt as byte strings, and both return an optional that is empty when the
 * input is refused. One vector anchors the block cipher, and the chaining test builds on it by XOR
 * alone. The remaining tests use a readable key and IV to pin down zero padding, independence
 * between calls and the accepted lengths.
 */
#include "platform/codec/rijndael.h"

#include <gtest/gtest.h>

namespace {

namespace rijndael256 = plat::rijndael256;

// Turns each pair of digits into one byte, so "2b7e" gives the two bytes 0x2b and 0x7e. An odd
// last digit is dropped, and std::stoi throws if a pair does not start with a hex digit.
std::string hex(std::string_view digits) {
    std::string out;
    for (size_t i = 0; i + 1 < digits.size(); i += 2) out += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    return out;
}

// The result has the length of a, so b must be at least as long.
std::string xorOf(std::string_view a, std::string_view b) {
    std::string out(a);
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char>(out[i] ^ b[i]);
    return out;
}

const std::string kZeroIv(32, '\0');
const std::string kKey = "0123456789abcdefghijklmnopqrstuv";
const std::string kIv = "vutsrqponmlkjihgfedcba9876543210";

// Brian Gladman's Rijndael vector set, block and key of 256 bits (as Bouncy Castle's Rijndael
// test carries it). One block with a zero IV in CBC is the plain block cipher.
const std::string kVectorKey = hex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");
const std::string kVectorPlain = hex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
const std::string kVectorCipher = hex("a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a");

TEST(Rijndael256, MatchesThePublishedVector) {
    EXPECT_EQ(rijndael256::encrypt(kVectorKey, kZeroIv, kVectorPlain), kVectorCipher);
    EXPECT_EQ(rijndael256::decrypt(kVectorKey, kZeroIv, kVectorCipher), kVectorPlain);
}

TEST(Rijndael256, ChainsBlocksThroughTheIv) {
    // The IV is mixed into the first block, and each cipher block into the next one.
    EXPECT_EQ(rijndael256::encrypt(kVectorKey, kIv, xorOf(kVectorPlain, kIv)), kVectorCipher);
    // Exactly 32 bytes, so the 64-byte input needs no padding.
    const std::string second = "the second block of 32 bytes....";
    const auto two = rijndael256::encrypt(kVectorKey, kZeroIv, kVectorPlain + second);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->size(), 64u);
    EXPECT_EQ(two->substr(0, 32), kVectorCipher);
    EXPECT_EQ(two->substr(32), rijndael256::encrypt(kVectorKey, kZeroIv, xorOf(second, kVectorCipher)));
}

TEST(Rijndael256, RoundTripsWithZeroPadding) {
    const std::string cases[] = {
        "",
        "a",
        std::string(31, 'b'),
        std::string(32, 'c'),
        std::string(33, 'd'),
        "<conf name=\"レビューURL\" value=\"https://example.invalid/?a=1#x\"/>",
        "日本語のテキスト、ちょうど三十二バイト以上",
    };
    for (const auto& plain : cases) {
        const auto cipher = rijndael256::encrypt(kKey, kIv, plain);
        ASSERT_TRUE(cipher) << plain.size();
        // Rounds up to whole blocks: 0 bytes stay 0, 1 and 32 give 32, and 33 gives 64. A full
        // last block gets no extra padding block.
        EXPECT_EQ(cipher->size(), (plain.size() + 31) / 32 * 32) << plain.size();
        EXPECT_EQ(rijndael256::decrypt(kKey, kIv, *cipher), plain) << plain.size();
    }
}

TEST(Rijndael256, PadsWithZeroBytesAndStripsThemAgain) {
    const auto padded = rijndael256::encrypt(kKey, kIv, "abc" + std::string(29, '\0'));
    EXPECT_EQ(rijndael256::encrypt(kKey, kIv, "abc"), padded);
    // Zero bytes that ended the plain text cannot be told from padding.
    EXPECT_EQ(rijndael256::decrypt(kKey, kIv, *padded), "abc");
    // The explicit length keeps the zeros in the literal. The one between a and b survives because
    // stripping works from the end only.
    EXPECT_EQ(rijndael256::decrypt(kKey, kIv, *rijndael256::encrypt(kKey, kIv, std::string("a\0b\0\0", 5))),
              std::string("a\0b", 3));
}

TEST(Rijndael256, EachCallStartsFromTheIv) {
    const auto first = rijndael256::encrypt(kKey, kIv, "same text");
    EXPECT_EQ(rijndael256::encrypt(kKey, kIv, "same text"), first);
    EXPECT_NE(rijndael256::encrypt(kKey, kZeroIv, "same text"), first);
    EXPECT_EQ(rijndael256::decrypt(kKey, kIv, *first), "same text");
    EXPECT_EQ(rijndael256::decrypt(kKey, kIv, *first), "same text");
}

TEST(Rijndael256, RefusesBadKeysIvsAndCipherLengths) {
    struct Case {
        const char* name;
        std::string key, iv;
    };
    const Case sizes[] = {
        {"short key", kKey.substr(0, 16), kIv},
        {"long key", kKey + "x", kIv},
        {"empty key", "", kIv},
        {"short iv", kKey, kIv.substr(0, 31)},
        {"long iv", kKey, kIv + "x"},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(rijndael256::encrypt(c.key, c.iv, "text"), std::nullopt) << c.name;
        // 32 bytes is a valid cipher length, so the refusal can come only from the key or the IV.
        EXPECT_EQ(rijndael256::decrypt(c.key, c.iv, std::string(32, 'x')), std::nullopt) << c.name;
    }
    for (size_t n : {1, 31, 33, 63}) EXPECT_EQ(rijndael256::decrypt(kKey, kIv, std::string(n, 'x')), std::nullopt) << n;
    // Zero blocks are valid input and give an empty text, not a refusal.
    EXPECT_EQ(rijndael256::decrypt(kKey, kIv, ""), std::string());
}

}  // namespace
