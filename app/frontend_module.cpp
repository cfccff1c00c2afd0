// The window and console frontends with audio through SDL, built as a module of their own that
// the game loads only when a person is to play (see runFrontend).
#include <unistd.h>

#include <functional>

#include "app/console_numbering.h"
#include "app/frontends.h"
#include "platform/console/console_frontend.h"
#include "platform/core/log.h"
#include "platform/sdl/mixer_audio.h"
#include "platform/sdl/window_frontend.h"

namespace porumea {

extern "C" int porumea_run_frontend(Frontend f, bool forced, bool verbose, AppContext& ctx, std::ostream& out,
                                    std::ostream& err) {
    std::shared_ptr<plat::sdl::MixerAudio> audio = plat::sdl::MixerAudio::open(ctx.assetsDir + "/audio", !verbose);
    if (audio) ctx.engine.setService<plat::Audio>(audio);
    // Sounds go on to the device and are told to `heard` too; returns the service to put back
    // once `heard` is gone.
    auto listen = [&](std::function<void(const std::string&, bool)> heard) {
        std::shared_ptr<plat::Audio> inner = audio;
        if (!inner) inner = ctx.audio;
        ctx.engine.setService<plat::Audio>(std::make_shared<plat::ListenedAudio>(inner, std::move(heard)));
        return inner;
    };
    const auto soundWords = [&] { return plat::console::readSoundWords(ctx.assetsDir + "/audio/sounds.txt"); };
    if (f == Frontend::Window) {
        std::string why;
        if (auto window = plat::sdl::WindowFrontend::open(ctx.engine, out, why)) {
            window->onPause = [audio](bool paused) {
                if (audio) audio->setPaused(paused);
            };
            // A player who hears nothing reads the sounds' words.
            window->setSoundWords(soundWords());
            plat::sdl::WindowFrontend* shown = window.get();
            const auto inner = listen([shown](const std::string& item, bool loop) { shown->soundPlayed(item, loop); });
            window->run();
            // The listener dies with the window.
            ctx.engine.setService<plat::Audio>(inner);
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
    console.setVerbose(verbose);
    console.setNumbering(consoleNumbering());
    console.setSoundWords(soundWords());
    const auto inner = listen([&console](const std::string& item, bool loop) { console.soundPlayed(item, loop); });
    console.run(STDIN_FILENO);
    // The listener dies with the console.
    ctx.engine.setService<plat::Audio>(inner);
    return 0;
}

namespace {

// The window and its screenshot service, which must not outlive it.
struct ScriptWindow {
    ScriptWindow(std::unique_ptr<plat::sdl::WindowFrontend> w, plat::Engine& e) : window(std::move(w)), engine(e) {}
    ~ScriptWindow() { engine.setService<plat::Screenshots>(nullptr); }
    std::unique_ptr<plat::sdl::WindowFrontend> window;
    plat::Engine& engine;
};

}  // namespace

extern "C" std::shared_ptr<void> porumea_open_script_window(AppContext& ctx, const std::string& shotsDir,
                                                            std::ostream& out, std::ostream& err) {
    std::string why;
    auto window = plat::sdl::WindowFrontend::open(ctx.engine, out, why);
    if (!window) {
        err << "porumea: cannot open a window: " << why << std::endl;
        return nullptr;
    }
    auto held = std::make_shared<ScriptWindow>(std::move(window), ctx.engine);
    ctx.engine.setService<plat::Screenshots>(held->window->shotsInto(shotsDir.empty() ? "." : shotsDir));
    return held;
}

static_assert(std::is_same_v<decltype(&porumea_run_frontend), RunFrontendFn*>);
static_assert(std::is_same_v<decltype(&porumea_open_script_window), OpenScriptWindowFn*>);

}  // namespace porumea
