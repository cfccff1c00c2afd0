/*
 * Turns the command line into one call of runApp. The frontend flags have to be taken out before
 * the options are parsed, since the parser knows nothing of them, and the chosen frontend is then
 * placed into the product parts. The exit status is 2 for a bad command line, 0 for help, and
 * otherwise what runApp returns.
 */
#include <cstdlib>
#include <iostream>

#include "app/app.h"
#include "app/frontends.h"
#include "app/options.h"
#include "platform/core/log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const porumea::FrontendChoice asked = porumea::takeFrontendFlags(args);
    auto parsed = porumea::parseOptions(args);
    // Only one error is shown: the parser's first, then that of the frontend flags, then a
    // conflict between the two.
    if (parsed.error.empty()) parsed.error = asked.error;
    std::string conflict;
    const porumea::Frontend frontend =
        porumea::chooseFrontend(asked, parsed.options, std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), conflict);
    if (parsed.error.empty()) parsed.error = conflict;
    // Checked before help, so --help together with an unknown option still ends with status 2.
    if (!parsed.error.empty()) {
        std::cerr << "porumea: " << parsed.error << "\n" << porumea::usage() << porumea::frontendUsage();
        return 2;
    }
    if (parsed.options.help) {
        std::cout << porumea::usage() << porumea::frontendUsage();
        return 0;
    }
    porumea::AppParts parts = porumea::productParts();
    if (frontend == porumea::Frontend::Window && parsed.options.script) {
        parts.openScriptFrontend = [shots = asked.shotsDir](porumea::AppContext& ctx, std::ostream& err) {
            return porumea::openScriptWindow(ctx, shots, std::cout, err);
        };
    } else if (frontend != porumea::Frontend::Headless) {
        // Tells a window asked for by name from one picked because a display is named; only the
        // latter may fall back to the console.
        const bool forced = asked.asked != porumea::Frontend::Auto;
        parts.runFrontend = [frontend, forced, verbose = asked.verbose](porumea::AppContext& ctx) {
            return porumea::runFrontend(frontend, forced, verbose, ctx, std::cout, std::cerr);
        };
    }
    // The console's listing is the screen: boot's information lines stay out of it.
    if (frontend == porumea::Frontend::Console && !asked.verbose) plat::Log::setEchoLevel(plat::LogLevel::Error);
    return porumea::runApp(parsed.options, parts, std::cout, std::cerr);
}
