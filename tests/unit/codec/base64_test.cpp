#include "platform/codec/base64.h"

#include <gtest/gtest.h>

namespace {

using plat::base64::decode;
using plat::base64::encode;

struct Vector {
    const char* bytes;
    const char* text;
};

// RFC 4648, section 10.
const Vector kRfcVectors[] = {
    {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesAndDecodesTheRfcVectors) {
    for (const auto& v : kRfcVectors) {
        EXPECT_EQ(encode(v.bytes), v.text) << v.bytes;
        EXPECT_EQ(decode(v.text), std::string(v.bytes)) << v.text;
    }
}

TEST(Base64, UsesTheStandardAlphabetForHighSextets) {
    EXPECT_EQ(encode("\xfb\xff\xbf"), "+/+/");
    EXPECT_EQ(decode("+/+/"), std::string("\xfb\xff\xbf"));
}

TEST(Base64, RoundTripsEveryByteAtEveryTailLength) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    for (size_t n = 250; n <= all.size(); ++n) {
        const std::string bytes = all.substr(256 - n);
        const std::string text = encode(bytes);
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(decode(text), bytes) << n;
    }
}

TEST(Base64, SkipsAsciiWhiteSpace) {
    const char* texts[] = {"Zm9v\r\nYmFy", " Zm9vYmFy\n", "Zm 9v\tYm\fFy\v", "Zm9vYg=\n=", "Zm9vYg==  \n"};
    for (const char* t : texts) EXPECT_TRUE(decode(t).has_value()) << t;
    EXPECT_EQ(decode("Zm9v\r\nYmFy"), std::string("foobar"));
    EXPECT_EQ(decode(" \n\t"), std::string());
}

TEST(Base64, RejectsBadCharactersAndBadPadding) {
    const char* texts[] = {
        "Zm9",        // not a whole quad
        "Zg",         // padding left out
        "Zm8",        //
        "Zm=v",       // "=" inside the quad
        "Z===",       // too much padding
        "Zm8==",      // padding beyond the quad
        "Zm9v=",      //
        "====",       //
        "Zm8=Zm8=",   // data after padding
        "Zg==Zg",     //
        "Zm9v!",      // outside the alphabet
        "Zm9v-_8=",   // URL-safe alphabet
        "Zm9v\xc3\xa9",
    };
    for (const char* t : texts) EXPECT_EQ(decode(t), std::nullopt) << t;
    EXPECT_EQ(decode(std::string_view("Zm9v\0", 5)), std::nullopt);
}

}  // namespace

namespace {

// Bytes changed in [from, to) of a stream of any length: the span of the new text put over the
// old text gives the new text, at every alignment and up to the last group with its padding.
TEST(Base64, ASpanMendsTheTextOfBytesChangedInPlace) {
    for (size_t size = 1; size <= 10; ++size) {
        const std::string before(size, 'a');
        for (size_t from = 0; from < size; ++from) {
            for (size_t to = from + 1; to <= size; ++to) {
                std::string after = before;
                for (size_t i = from; i < to; ++i) after[i] = static_cast<char>(0xf0 + i);
                std::string text = plat::base64::encode(before);
                const plat::base64::Span span = plat::base64::encodeSpan(after, from, to);
                ASSERT_EQ(span.at % 4, 0u);
                ASSERT_LE(span.at + span.text.size(), text.size());
                text.replace(span.at, span.text.size(), span.text);
                EXPECT_EQ(text, plat::base64::encode(after)) << size << " bytes, [" << from << ", " << to << ")";
            }
        }
    }
}

// A stream that changed from `from` to its end, growing or shrinking: the text cut at the span
// and the span put after it gives the new text.
TEST(Base64, ASpanToTheEndMendsTheTextOfBytesThatGrewOrShrank) {
    const std::string before = "the stored state as it was";
    for (size_t from = 0; from <= before.size(); ++from) {
        for (const std::string& tail : {std::string(), std::string("x"), std::string("longer tail")}) {
            const std::string after = before.substr(0, from) + tail;
            std::string text = plat::base64::encode(before);
            const plat::base64::Span span = plat::base64::encodeSpan(after, from, after.size());
            text.resize(span.at);
            text += span.text;
            EXPECT_EQ(text, plat::base64::encode(after)) << from << " + \"" << tail << "\"";
        }
    }
}

}  // namespace
