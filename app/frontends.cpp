#include "app/frontends.h"

#include <unistd.h>

#include "platform/console/console_frontend.h"
#include "platform/core/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_frontend.h"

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
    std::shared_ptr<plat::sdl::MixerAudio> audio = plat::sdl::MixerAudio::open(ctx.assetsDir + "/audio", !verbose);
    if (audio) ctx.engine.setService<plat::Audio>(audio);
    if (f == Frontend::Window) {
        std::string why;
        if (auto window = plat::sdl::WindowFrontend::open(ctx.engine, out, why)) {
            window->onPause = [audio](bool paused) {
                if (audio) audio->setPaused(paused);
            };
            window->run();
            return 0;
        }
        if (forced) {
            err << "porumea: cannot open a window: " << why << std::endl;
            return 1;
        }
        err << "porumea: cannot open a window (" << why << "); playing in the console" << std::endl;
    }
    // Information lines would bury the screen's listing; errors still show.
    if (!verbose) plat::Log::setEchoLevel(plat::LogLevel::Error);
    plat::console::ConsoleFrontend console(ctx.engine, out);
    console.setSoundWords(plat::console::readSoundWords(ctx.assetsDir + "/audio/sounds.txt"));
    std::shared_ptr<plat::Audio> inner = audio;
    if (!inner) inner = ctx.audio;
    ctx.engine.setService<plat::Audio>(std::make_shared<plat::ListenedAudio>(
        inner, [&console](const std::string& item, bool loop) { console.soundPlayed(item, loop); }));
    console.run(STDIN_FILENO);
    // The listener dies with the console.
    ctx.engine.setService<plat::Audio>(inner);
    return 0;
}

std::string frontendUsage() {
    return "       porumea [...] --window | --console\n"
           "  A window where a display is named (DISPLAY, WAYLAND_DISPLAY), the console otherwise;\n"
           "  --window and --console choose one, --headless runs without either.\n"
           "       porumea [...] --verbose\n"
           "  Information lines and the sound libraries' own lines too (the console shows errors only).\n";
}

}  // namespace porumea
