/*
 * Decides how the game is presented and reaches the code that presents it. The flags are first
 * stripped from the command line, then weighed against the other options and the named displays,
 * and the resulting choice is passed to an entry point looked up by name in a shared library. Only
 * the symbol names and function types in the header tie the two sides together, so a change to a
 * signature must be made on both.
 */
#include "app/frontends.h"

#include <dlfcn.h>

#include <filesystem>

namespace porumea {

// Matches whole arguments only and leaves the rest in order for parseOptions. A form such as
// --window=1 is not taken here, so parseOptions refuses it as unknown. If several flags are wrong,
// the last message stays.
FrontendChoice takeFrontendFlags(std::vector<std::string>& args) {
    FrontendChoice c;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--verbose") {
            c.verbose = true;
            it = args.erase(it);
            continue;
        }
        if (*it == "--shots") {
            // Without this check the two-element erase below would run past the end of the list.
            if (it + 1 == args.end()) {
                c.error = "--shots needs a folder";
                it = args.erase(it);
                continue;
            }
            c.shotsDir = *(it + 1);
            it = args.erase(it, it + 2);
            continue;
        }
        Frontend f = Frontend::Auto;
        if (*it == "--window") f = Frontend::Window;
        else if (*it == "--console") f = Frontend::Console;
        if (f == Frontend::Auto) {
            ++it;
            continue;
        }
        // Repeating the same flag is fine; only two different ones clash.
        if (c.asked != Frontend::Auto && c.asked != f) c.error = "--window and --console: choose one";
        c.asked = f;
        it = args.erase(it);
    }
    return c;
}

// Writes error only on a conflict and still returns a value then, so the caller has to look at
// error before using the result.
Frontend chooseFrontend(const FrontendChoice& asked, const Options& o, const char* display, const char* waylandDisplay,
                        std::string& error) {
    // A script may play in a window, to be watched or to take its screenshots.
    if (o.script && !o.headless && asked.asked == Frontend::Window) return Frontend::Window;
    if (!asked.shotsDir.empty() && !(o.script && asked.asked == Frontend::Window))
        error = "--shots goes with --window --script FILE";
    if (o.headless || o.script) {
        // This message replaces one set just above: --console with --shots and --script reports
        // the --console conflict.
        if (asked.asked != Frontend::Auto)
            error = std::string(asked.asked == Frontend::Window ? "--window" : "--console") + " cannot go with " +
                    (o.script ? "--script (scripts run headless)" : "--headless");
        return Frontend::Headless;
    }
    if (asked.asked != Frontend::Auto) return asked.asked;
    // A variable that is set but empty counts as no display.
    const bool named = (display && *display) || (waylandDisplay && *waylandDisplay);
    return named ? Frontend::Window : Frontend::Console;
}

namespace {

// A function of the frontend module, which is loaded at the first call. The frontends and the
// SDL libraries under them are loaded only then, so a headless run never maps a display, sound
// or font library. Left loaded: the frontends' static objects live until the process ends.
void* frontendSymbol(const char* symbol, std::ostream& err) {
    // Kept between calls, so the module is opened once. After a failed load it stays null and the
    // next call tries again.
    static void* handle = nullptr;
    std::error_code ec;
    // The module is looked for beside the executable, whatever the working directory is. If the
    // link cannot be read, the path becomes ./porumea-frontends.so, relative to the working
    // directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string module = (ec ? std::filesystem::path(".") : self.parent_path()) / kFrontendModule;
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in the
    // middle of play.
    if (!handle) handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        err << "porumea: cannot load the frontends: " << (why ? why : module) << std::endl;
        return nullptr;
    }
    void* f = dlsym(handle, symbol);
    if (!f) err << "porumea: " << module << " has no " << symbol << std::endl;
    return f;
}

}  // namespace

std::shared_ptr<void> openScriptWindow(AppContext& ctx, const std::string& shotsDir, std::ostream& out,
                                       std::ostream& err) {
    // The cast cannot check the signature; the static_asserts in the frontend module hold the
    // functions to these types.
    auto* open = reinterpret_cast<OpenScriptWindowFn*>(frontendSymbol(kOpenScriptWindowSymbol, err));
    return open ? open(ctx, shotsDir, out, err) : nullptr;
}

int runFrontend(Frontend f, bool forced, bool verbose, AppContext& ctx, std::ostream& out, std::ostream& err) {
    auto* run = reinterpret_cast<RunFrontendFn*>(frontendSymbol(kRunFrontendSymbol, err));
    if (!run) return 1;
    return run(f, forced, verbose, ctx, out, err);
}

std::string frontendUsage() {
    return "       porumea [...] --window | --console\n"
           "  A window where a display is named (DISPLAY, WAYLAND_DISPLAY), the console otherwise;\n"
           "  --window and --console choose one, --headless runs without either.\n"
           "       porumea [...] --verbose\n"
           "  Information lines and the sound libraries' own lines too (the console shows errors only).\n";
}

}  // namespace porumea
