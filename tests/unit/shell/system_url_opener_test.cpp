/*
 * Checks which links the opener accepts and that an accepted link reaches the external program
 * unchanged. A fixture places a small script named xdg-open at the front of PATH; it records its
 * argument count and first argument in a file, which the test polls for and compares.
 */
#include "platform/io/system_url_opener.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/log.h"

namespace {

TEST(SystemUrlOpener, RefusesLinksTheProgramWouldMisread) {
    struct Case {
        const char* url;
        bool acceptable;
    };
    // A leading dash would be read as an option by the program; the empty text, the newline and
    // the tab are refused as well.
    const Case cases[] = {{"https://example.invalid/a?b=1&c=2", true},
                          {"mailto:a@b.c?subject=x", true},
                          {"", false},
                          {"--help", false},
                          {"https://a\nb", false},
                          {"https://a\tb", false}};
    for (const auto& c : cases) EXPECT_EQ(plat::SystemUrlOpener::acceptable(c.url), c.acceptable) << c.url;
}

// A stand-in xdg-open first on the PATH that writes the argument it was given to a file.
class FakeXdgOpen : public ::testing::Test {
protected:
    void SetUp() override {
        plat::Log::setEcho(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "porumea-opener-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string and the result is
        // read back from pattern.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        out = dir / "argument";
        const std::filesystem::path script = dir / "xdg-open";
        // The script writes to a .tmp file and then renames it, so a reader that waits for the
        // final name never sees half an argument.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << out.string() << ".tmp\"\nmv \""
                              << out.string() << ".tmp\" \"" << out.string() << "\"\n";
        chmod(script.c_str(), 0755);
        const char* path = getenv("PATH");
        oldPath = path ? path : "";
        // The old PATH stays behind the new directory, so the script still finds mv.
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string received() {
        // Waits at most 200 times 10 ms, about two seconds. If the file never appears the result
        // is empty and the comparison fails.
        for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir, out;
    std::string oldPath;
};

TEST_F(FakeXdgOpen, TheLinkReachesTheProgramAsOneUntouchedArgument) {
    // If a shell expanded the link, one of the touch commands would create this file.
    const std::string marker = (dir / "pwned").string();
    const std::string url = "https://example.invalid/?q=$(touch " + marker + ")&r=`touch " + marker + "`;echo x|cat 'y\" z";
    plat::SystemUrlOpener opener;
    ASSERT_TRUE(opener.open(url));
    // The leading 1 is the argument count; a link split at its space would give a higher number.
    EXPECT_EQ(received(), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

}  // namespace
