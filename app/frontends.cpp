#include "app/frontends.h"

#include <dlfcn.h>

#include <filesystem>

namespace porumea {

FrontendChoice takeFrontendFlags(std::vector<std::string>& args) {
    FrontendChoice c;
    for (auto it = args.begin(); it != args.end();) {
        if (*it == "--verbose") {
            c.verbose = true;
            it = args.erase(it);
            continue;
        }
        Frontend f = Frontend::Auto;
        if (*it == "--window") f = Frontend::Window;
        else if (*it == "--console") f = Frontend::Console;
        if (f == Frontend::Auto) {
            ++it;
            continue;
        }
        if (c.asked != Frontend::Auto && c.asked != f) c.error = "--window and --console: choose one";
        c.asked = f;
        it = args.erase(it);
    }
    return c;
}

Frontend chooseFrontend(const FrontendChoice& asked, const Options& o, const char* display, const char* waylandDisplay,
                        std::string& error) {
    if (o.headless || o.script) {
        if (asked.asked != Frontend::Auto)
            error = std::string(asked.asked == Frontend::Window ? "--window" : "--console") + " cannot go with " +
                    (o.script ? "--script (scripts run headless)" : "--headless");
        return Frontend::Headless;
    }
    if (asked.asked != Frontend::Auto) return asked.asked;
    const bool named = (display && *display) || (waylandDisplay && *waylandDisplay);
    return named ? Frontend::Window : Frontend::Console;
}

int runFrontend(Frontend f, bool forced, bool verbose, AppContext& ctx, std::ostream& out, std::ostream& err) {
    // The frontends and the SDL libraries under them are loaded only now, so a headless run
    // never maps a display, sound or font library.
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    const std::string module = (ec ? std::filesystem::path(".") : self.parent_path()) / kFrontendModule;
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        err << "porumea: cannot load the frontends: " << (why ? why : module) << std::endl;
        return 1;
    }
    auto* run = reinterpret_cast<RunFrontendFn*>(dlsym(handle, kRunFrontendSymbol));
    if (!run) {
        err << "porumea: " << module << " has no " << kRunFrontendSymbol << std::endl;
        return 1;
    }
    // Left loaded: the frontends' static objects live until the process ends.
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
