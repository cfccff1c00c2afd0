// The window frontend left alone under a private X server (Xvfb, no GPU): over a 10 s spell on
// the title and in stage 1's first room, the CPU the window's frame loop, the whole game process
// and the X server use, as a share of one core, and the frames the window presented. The floor is the spell itself: 10 s
// of one core, and the 240 frames that run in it at 24 fps.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <pthread.h>
#include <time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "bench/game_run.h"
#include "platform/frontend/draw_list.h"
#include "platform/frontend/repaint.h"
#include "platform/sdl/window_frontend.h"

extern char** environ;

namespace {

using porumea::bench::play;
using porumea::bench::withGame;

constexpr double kSettleSeconds = 1;
constexpr double kSpellSeconds = 10;

// Xvfb on a display number it picks itself, stopped with the program.
class XServer {
public:
    static XServer& instance() {
        static XServer x;
        return x;
    }
    bool ready() const { return pid_ > 0 && !display_.empty(); }
    pid_t pid() const { return pid_; }

private:
    XServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd, "-screen", "0", "800x1280x24", "-nolisten", "tcp"};
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            close(fds[0]);
            return;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
    }
    ~XServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    pid_t pid_ = -1;
    std::string display_;
};

// The CPU time of the thread that runs the window's frame loop. The process's other threads are
// the stand-in server's, which polls, the HTTP client's, which sleeps until a request, and the
// renderer's and the sound's.
double threadCpuSeconds(pthread_t thread) {
    clockid_t clock;
    if (pthread_getcpuclockid(thread, &clock) != 0) return 0;
    return porumea::bench::cpuSecondsOn(clock);
}

// The whole process but the stand-in server: the frame loop with the renderer's and the sound's
// threads, as a window started on its own would use.
double gameCpuSeconds() {
    return porumea::bench::cpuSecondsOn(CLOCK_PROCESS_CPUTIME_ID) - porumea::bench::Server::instance().cpuSeconds();
}

// User and system time of another process, from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), {});
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stoull(f);
        if (i == 15) {
            stime = std::stoull(f);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Screen {
    const char* name;
    const char* reach;  // play-script lines from the boot scene to it
};

const Screen kScreens[] = {
    {"title", "wait 3\nexpect scene title\n"},
    {"st1", "goto st1\nwait 1.5\nexpect view ex_01\n"},
};

void BM_WindowIdle(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    if (!XServer::instance().ready()) {
        state.SkipWithError("no X server (Xvfb) to open the window on");
        return;
    }
    std::string failure;
    double cpu = 0, processCpu = 0, xCpu = 0, frames = 0, presents = 0;
    const bool ran = withGame([&](porumea::AppContext& ctx, porumea::script::Runner& runner) {
        if (!play(runner, screen.reach, failure)) return;
        auto window = plat::sdl::WindowFrontend::open(ctx.engine, porumea::bench::nowhere(), failure);
        if (!window) return;
        const pthread_t loop = pthread_self();
        for (auto _ : state) {
            std::thread watch([&] {
                std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
                const double cpu0 = threadCpuSeconds(loop), x0 = cpuSecondsOf(XServer::instance().pid());
                const double process0 = gameCpuSeconds();
                const double frames0 = static_cast<double>(ctx.engine.frameCount());
                const double presents0 = static_cast<double>(window->presents());
                std::this_thread::sleep_for(std::chrono::duration<double>(kSpellSeconds));
                cpu = threadCpuSeconds(loop) - cpu0;
                processCpu = gameCpuSeconds() - process0;
                xCpu = cpuSecondsOf(XServer::instance().pid()) - x0;
                frames = static_cast<double>(ctx.engine.frameCount()) - frames0;
                presents = static_cast<double>(window->presents()) - presents0;
                SDL_Event quit{};
                quit.type = SDL_QUIT;
                SDL_PushEvent(&quit);
            });
            window->run();
            watch.join();
        }
    });
    if (!ran || !failure.empty()) {
        state.SkipWithError(ran ? failure.c_str() : "the game did not start");
        return;
    }
    state.counters["game_cpu_pct"] = cpu / kSpellSeconds * 100;
    state.counters["process_cpu_pct"] = processCpu / kSpellSeconds * 100;
    state.counters["x_server_cpu_pct"] = xCpu / kSpellSeconds * 100;
    state.counters["frames"] = frames;
    state.counters["presents"] = presents;
}
// What an idle frame costs the window beyond the engine's step: finding that nothing it shows
// changed. Its floor is the 41.7 ms a frame has at 24 fps.
void BM_UnchangedFrameCheck(benchmark::State& state) {
    const Screen& screen = kScreens[state.range(0)];
    state.SetLabel(screen.name);
    std::string failure;
    double seconds = 0;
    size_t items = 0;
    const bool ran = withGame([&](porumea::AppContext& ctx, porumea::script::Runner& runner) {
        if (!play(runner, screen.reach, failure)) return;
        plat::frontend::Repaint repaint;
        repaint.needed(ctx.engine);
        items = repaint.shown().size();
        const auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state)
            if (repaint.needed(ctx.engine)) failure = "the screen changed while idle";
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    });
    if (!ran || !failure.empty()) {
        state.SkipWithError(ran ? failure.c_str() : "the game did not start");
        return;
    }
    const double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["items"] = static_cast<double>(items);
    state.counters["check_us"] = perFrame * 1e6;
    state.counters["share_of_frame_pct"] = perFrame / (1.0 / 24) * 100;
}
BENCHMARK(BM_UnchangedFrameCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_WindowIdle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
