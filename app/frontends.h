#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "app/app.h"

namespace porumea {

enum class Frontend { Auto, Window, Console, Headless };

struct FrontendChoice {
    Frontend asked = Frontend::Auto;
    bool verbose = false;  // --verbose: information lines and the libraries' own chatter too
    std::string shotsDir;  // --shots DIR: where a script's screenshots go (default: here)
    std::string error;     // empty when the flags were good
};

// Takes --window, --console, --verbose and --shots DIR out of the command line before the options
// are parsed.
FrontendChoice takeFrontendFlags(std::vector<std::string>& args);

// What runs: headless for a script or --headless; else what was asked for; else a window where
// a display is named (DISPLAY or WAYLAND_DISPLAY), the console otherwise. An error when the asked
// frontend cannot go with the options.
Frontend chooseFrontend(const FrontendChoice& asked, const Options& o, const char* display, const char* waylandDisplay,
                        std::string& error);

// Plays the set-up game (its boot scene requested) in a window or the console until the person
// ends it; audio through the sound device when there is one. Without a display a window falls
// back to the console unless it was asked for by name.
// A window for a script to play in (`--window --script FILE`): painted every frame, its `shot`
// lines saved into shotsDir. Null, after a line on err, when no window opens.
std::shared_ptr<void> openScriptWindow(AppContext& ctx, const std::string& shotsDir, std::ostream& out,
                                       std::ostream& err);

// Unless verbose, the console shows errors only, and the sound libraries' own lines on standard
// error are kept out of the terminal.
// The frontends live in a module beside the executable, loaded by this call; 1 with the reason
// on err when it cannot be loaded.
int runFrontend(Frontend f, bool forced, bool verbose, AppContext& ctx, std::ostream& out, std::ostream& err);

// The module's file name and its entry point, which does what runFrontend says.
inline constexpr const char* kFrontendModule = "porumea-frontends.so";
inline constexpr const char* kRunFrontendSymbol = "porumea_run_frontend";
using RunFrontendFn = int(Frontend, bool, bool, AppContext&, std::ostream&, std::ostream&);
inline constexpr const char* kOpenScriptWindowSymbol = "porumea_open_script_window";
using OpenScriptWindowFn = std::shared_ptr<void>(AppContext&, const std::string&, std::ostream&, std::ostream&);

// The lines --help adds for the frontends.
std::string frontendUsage();

}  // namespace porumea
