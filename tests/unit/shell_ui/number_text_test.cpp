/*
 * Runs parseIntOr over readable and unreadable texts, checking the returned number and that
 * exactly the unreadable ones log a line with the key.
 */
#include "shell/number_text.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"

namespace {

TEST(ParseIntOr, ReadsDecimalIntegersAndFallsBackWithALogLine) {
    struct Case {
        const char* text;
        int expected;
        bool logged;
    };
    // No readable row holds 5, so a 5 can only be the fallback.
    const Case cases[] = {
        {"40", 40, false},      {"-12", -12, false},   {" 7 ", 7, false},    {"+3", 3, false},
        {"0", 0, false},        {"", 5, true},         {"   ", 5, true},     {"4.0", 5, true},
        {"12px", 5, true},      {"0x10", 5, true},     {"+-1", 5, true},     {"99999999999", 5, true},
        {"四十", 5, true},
    };
    plat::Log::setEcho(false);
    for (const auto& c : cases) {
        // Counting from here leaves out the lines earlier rows logged under the same key.
        const size_t before = plat::Log::size();
        EXPECT_EQ(parseIntOr("広告とボタンの余白", c.text, 5), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(plat::Log::countContaining("数値として読めません key=広告とボタンの余白", before), c.logged ? 1u : 0u)
            << '"' << c.text << '"';
    }
}

}  // namespace
