/*
 * Checks how command-line flags, options and display names settle which frontend runs.
 * takeFrontendFlags pulls the frontend flags out of the argument list into a FrontendChoice, and
 * chooseFrontend weighs that choice against Options and two display strings. Failures come back as
 * text, in the choice's error field from the first and through the error argument from the second.
 */
#include <gtest/gtest.h>

#include "app/frontends.h"

namespace {

using porumea::Frontend;

TEST(FrontendChoice, FlagsAreTakenOutOfTheCommandLine) {
    std::vector<std::string> args{"--data", "d", "--console", "--set", "a=b"};
    // The list is edited in place: --console disappears and the other arguments keep their order
    // for whatever parses them next.
    const auto c = porumea::takeFrontendFlags(args);
    EXPECT_EQ(c.asked, Frontend::Console);
    EXPECT_TRUE(c.error.empty());
    EXPECT_EQ(args, (std::vector<std::string>{"--data", "d", "--set", "a=b"}));

    std::vector<std::string> loud{"--verbose", "--data", "d"};
    EXPECT_TRUE(porumea::takeFrontendFlags(loud).verbose);
    EXPECT_EQ(loud, (std::vector<std::string>{"--data", "d"}));
    EXPECT_FALSE(c.verbose);

    // --shots consumes the argument after it as its directory, so "out" leaves the list too and
    // nothing remains.
    std::vector<std::string> shots{"--shots", "out", "--window"};
    const auto withShots = porumea::takeFrontendFlags(shots);
    EXPECT_EQ(withShots.shotsDir, "out");
    EXPECT_EQ(shots, (std::vector<std::string>{}));
    std::vector<std::string> bare{"--shots"};
    EXPECT_FALSE(porumea::takeFrontendFlags(bare).error.empty());

    // Two different frontends contradict each other and give an error, while repeating the same
    // one is accepted.
    std::vector<std::string> both{"--window", "--console"};
    EXPECT_FALSE(porumea::takeFrontendFlags(both).error.empty());
    std::vector<std::string> twice{"--window", "--window"};
    EXPECT_TRUE(porumea::takeFrontendFlags(twice).error.empty());
}

TEST(FrontendChoice, DisplayOptionsAndScriptsDecide) {
    struct Case {
        const char* what;
        Frontend asked;
        bool headless;
        bool script;
        const char* display;
        const char* wayland;
        Frontend chosen;
        bool error;
    };
    // A null display stands for one that is not set, and an empty string must count the same. In
    // the two error rows a frontend is still returned, Headless, so the result alone does not
    // reveal the failure.
    const Case cases[] = {
        {"an X display", Frontend::Auto, false, false, ":0", nullptr, Frontend::Window, false},
        {"a Wayland display", Frontend::Auto, false, false, nullptr, "wayland-0", Frontend::Window, false},
        {"no display", Frontend::Auto, false, false, nullptr, nullptr, Frontend::Console, false},
        {"an empty DISPLAY is none", Frontend::Auto, false, false, "", "", Frontend::Console, false},
        {"--console over a display", Frontend::Console, false, false, ":0", nullptr, Frontend::Console, false},
        {"--window without a display", Frontend::Window, false, false, nullptr, nullptr, Frontend::Window, false},
        {"--headless", Frontend::Auto, true, false, ":0", nullptr, Frontend::Headless, false},
        {"a script runs headless", Frontend::Auto, false, true, ":0", nullptr, Frontend::Headless, false},
        {"--window with a script plays it in a window", Frontend::Window, false, true, ":0", nullptr, Frontend::Window,
         false},
        {"--console with a script", Frontend::Console, false, true, ":0", nullptr, Frontend::Headless, true},
        {"--console with --headless", Frontend::Console, true, false, nullptr, nullptr, Frontend::Headless, true},
    };
    // Screenshots are a script's in a window.
    for (bool windowScript : {true, false}) {
        // Both rounds have a script and a shots directory. Only the explicit Window request
        // passes; Auto with a script resolves to Headless, so it must report an error.
        porumea::Options o;
        o.script = "x.play";
        porumea::FrontendChoice asked;
        asked.asked = windowScript ? Frontend::Window : Frontend::Auto;
        asked.shotsDir = "out";
        std::string error;
        porumea::chooseFrontend(asked, o, ":0", nullptr, error);
        EXPECT_EQ(error.empty(), windowScript) << error;
    }
    for (const auto& c : cases) {
        porumea::Options o;
        o.headless = c.headless;
        if (c.script) o.script = "x.play";
        porumea::FrontendChoice asked;
        asked.asked = c.asked;
        // Declared inside the loop so that a message from one case cannot carry over into the
        // next.
        std::string error;
        EXPECT_EQ(porumea::chooseFrontend(asked, o, c.display, c.wayland, error), c.chosen) << c.what;
        EXPECT_EQ(!error.empty(), c.error) << c.what << ": " << error;
    }
}

}  // namespace
