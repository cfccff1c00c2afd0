/*
 * Checks how plat::Config turns "key = value" text into settings, from strings, files and single
 * overrides. Bad input is reported in an error list while the remaining lines are still read, and
 * typed reads fall back to the caller's value. The last test loads the development configuration
 * and tries its cipher settings on the real encryption.
 */
#include "platform/codec/config.h"

#include "platform/codec/rijndael.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace {

using plat::Config;

TEST(Config, ParsesKeyValueLines) {
    std::vector<std::string> errors;
    // The text opens with a byte order mark, which must not hide the comment sign after it. A "#"
    // starts a comment only at the head of a line, the first "=" ends the key, spaces and a
    // carriage return at the ends are trimmed, a repeated key keeps its last value, and the final
    // line needs no newline.
    const Config c = Config::parse(
        "\xEF\xBB\xBF# settings\n"
        "server = http://127.0.0.1:8765\n"
        "\n"
        "   # indented comment\n"
        "\tcipher_key=abc   \r\n"
        "template = https://example.invalid/a.php?os=#OS#&v=#バージョン# # not a comment\n"
        "empty =\n"
        "equals = a=b\n"
        "twice = first\n"
        "twice = second",
        "porumea.conf", errors);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(c.get("server"), "http://127.0.0.1:8765");
    EXPECT_EQ(c.get("cipher_key"), "abc");
    EXPECT_EQ(c.get("template"), "https://example.invalid/a.php?os=#OS#&v=#バージョン# # not a comment");
    EXPECT_EQ(c.get("empty"), "");
    EXPECT_EQ(c.get("equals"), "a=b");
    EXPECT_EQ(c.get("twice"), "second");
    EXPECT_EQ(c.get("# settings"), std::nullopt);
    EXPECT_EQ(c.get("missing"), std::nullopt);
    EXPECT_EQ(c.get("missing", "fallback"), "fallback");
    EXPECT_EQ(c.get("server", "fallback"), "http://127.0.0.1:8765");
}

TEST(Config, ReportsBadLinesWithFileAndLineAndKeepsTheRest) {
    std::vector<std::string> errors;
    const Config c = Config::parse(
        "good = 1\n"
        "no equals sign\n"
        " = value\n"
        "two words = x\n"
        "キー = x\n"
        "also_good = 2\n",
        "my.conf", errors);
    const std::vector<std::string> expected = {
        "my.conf:2: expected \"key = value\"",
        "my.conf:3: missing key before \"=\"",
        "my.conf:4: bad key \"two words\" (letters, digits, \"_\", \".\" and \"-\" only)",
        "my.conf:5: bad key \"キー\" (letters, digits, \"_\", \".\" and \"-\" only)",
    };
    EXPECT_EQ(errors, expected);
    EXPECT_EQ(c.get("good"), "1");
    EXPECT_EQ(c.get("also_good"), "2");
}

TEST(Config, LoadsAFileAndReportsAnUnreadableOne) {
    const auto path = std::filesystem::temp_directory_path() / ("config_test_" + std::to_string(::getpid()) + ".conf");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded. The process id in its name keeps parallel runs apart.
    std::ofstream(path) << "request_timeout_s = 12\nbroken\n";
    std::vector<std::string> errors;
    const Config c = Config::load(path.string(), errors);
    EXPECT_EQ(c.getInt("request_timeout_s", 30), 12);
    EXPECT_EQ(errors, std::vector<std::string>{path.string() + ":2: expected \"key = value\""});
    std::filesystem::remove(path);

    // The file has just been removed, and the second path is a directory; both give one error
    // without a line number and an empty configuration.
    for (const std::string& missing : {path.string(), std::filesystem::temp_directory_path().string()}) {
        errors.clear();
        const Config none = Config::load(missing, errors);
        EXPECT_EQ(errors, std::vector<std::string>{missing + ": cannot read the file"});
        EXPECT_EQ(none.get("request_timeout_s"), std::nullopt);
    }
}

TEST(Config, OverridesReplaceFileValues) {
    std::vector<std::string> errors;
    Config c = Config::parse("server = http://127.0.0.1:8765\n", "a.conf", errors);
    c.set("server", "http://127.0.0.1:9000");
    EXPECT_EQ(c.get("server"), "http://127.0.0.1:9000");
    // Spaces around key and value are trimmed, and "#top" stays part of the value.
    EXPECT_TRUE(c.applyOverride(" review_url = https://example.invalid/r#top"));
    EXPECT_EQ(c.get("review_url"), "https://example.invalid/r#top");
    EXPECT_TRUE(c.applyOverride("data_dir="));
    EXPECT_EQ(c.get("data_dir"), "");
    // A refused override leaves the configuration as it was, which the lookup of "bad key"
    // confirms.
    for (const char* bad : {"no_equals", "=value", "bad key=1"}) EXPECT_FALSE(c.applyOverride(bad)) << bad;
    EXPECT_EQ(c.get("bad key"), std::nullopt);
}

TEST(Config, ReadsIntegersAndFlags) {
    std::vector<std::string> parseErrors;
    Config c = Config::parse("n = 30\nneg = -5\nword = abc\nhuge = 99999999999\nplus = +5\nt = true\nT = True\n",
                             "x.conf", parseErrors);
    // Values put in by set() have no file line, so their errors name "--set" and the key instead.
    c.set("blank", "");
    c.set("f", "false");
    c.set("one", "1");
    struct IntCase {
        const char* key;
        int expected;
        const char* error;  // nullptr when none
    };
    // An absent key gives the fallback silently, but a present value that cannot be used also
    // reports where it came from. 99999999999 does not fit an int, and a leading "+" is refused
    // although "-" is accepted.
    const IntCase ints[] = {
        {"n", 30, nullptr},
        {"neg", -5, nullptr},
        {"absent", 7, nullptr},
        {"word", 7, "x.conf:3: word: expected an integer, got \"abc\"; using 7"},
        {"huge", 7, "x.conf:4: huge: expected an integer, got \"99999999999\"; using 7"},
        {"plus", 7, "x.conf:5: plus: expected an integer, got \"+5\"; using 7"},
        {"blank", 7, "--set blank: blank: expected an integer, got \"\"; using 7"},
    };
    for (const auto& t : ints) {
        std::vector<std::string> errors;
        EXPECT_EQ(c.getInt(t.key, 7, &errors), t.expected) << t.key;
        EXPECT_EQ(errors, t.error ? std::vector<std::string>{t.error} : std::vector<std::string>{}) << t.key;
        EXPECT_EQ(c.getInt(t.key, 7), t.expected) << t.key;
    }
    struct BoolCase {
        const char* key;
        bool fallback, expected;
        bool reported;
    };
    // Only the exact words "true" and "false" count. "True", "1" and an empty value give the
    // fallback plus an error, and that error is what tells "blank" from "absent", since both
    // return true.
    const BoolCase bools[] = {
        {"t", false, true, false}, {"f", true, false, false},  {"absent", true, true, false},
        {"T", false, false, true}, {"one", false, false, true}, {"blank", true, true, true},
    };
    for (const auto& b : bools) {
        std::vector<std::string> errors;
        EXPECT_EQ(c.getBool(b.key, b.fallback, &errors), b.expected) << b.key;
        EXPECT_EQ(errors.size(), b.reported ? 1u : 0u) << b.key;
    }
}

TEST(Config, DevelopmentConfigurationIsComplete) {
    std::vector<std::string> errors;
    const Config c = Config::load(PORUMEA_SOURCE_DIR "/config/local.conf", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* key : {"server", "review_url", "app_store_url", "messenger_url", "social_url"})
        EXPECT_TRUE(c.get(key)) << key;
    EXPECT_EQ(c.get("data_dir"), std::nullopt);
    // The fallback is 0, so 30 can only come from the file.
    EXPECT_EQ(c.getInt("request_timeout_s", 0, &errors), 30);
    const std::string key = c.get("cipher_key", "");
    const std::string iv = c.get("cipher_iv", "");
    // Rijndael with 256-bit blocks takes a 32-byte initialisation vector, where AES would take 16.
    EXPECT_EQ(key.size(), 32u);
    EXPECT_EQ(iv.size(), 32u);
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned they fail the second.
    for (char ch : key + iv) EXPECT_TRUE(ch > ' ' && ch < 0x7f) << "not printable ASCII";
    EXPECT_TRUE(plat::rijndael256::encrypt(key, iv, "x"));
}

}  // namespace
