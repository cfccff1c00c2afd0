// The game as shipped, each figure beside its floor, for every escape stage:
// - an idle frame in the stage's first room, as a share of the 41.7 ms a frame has at 24 fps;
// - the stage entered again late in its play (scene build, replay of the steps done, start
//   hooks) against parsing its scene file alone;
// - a whole play of the stage from its script: frame time played over wall time;
// - a process started headless until the title shows, against starting a process that does nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "bench/game_run.h"
#include "platform/core/scene_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using porumea::bench::kRoot;
using porumea::bench::play;
using porumea::bench::withGame;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

double threadCpuSeconds() { return porumea::bench::cpuSecondsOn(CLOCK_THREAD_CPUTIME_ID); }

struct Stage {
    const char* scene;
    // From the boot scene into the stage's first room.
    const char* intoTheRoom;
    // The whole-stage script is played up to this line's first occurrence, the clear: late in the
    // stage, with nearly every step done.
    const char* clearLine;
};

const Stage kStages[] = {
    {"st0",
     "wait 3\nexpect scene title\ntap newgame\ntap YES\nwait 1.5\nexpect scene st0\n"
     "tap btn_op\ntap btn_op\ntap btn_op\nexpect view bg_01\n",
     "tap 透明_オールクリアー"},
    {"st1", "goto st1\nwait 1.5\nexpect view ex_01\n", "tap 透明_オールクリア"},
    {"st2", "goto st2\nwait 1\nexpect view ex_01\n", "tap 透明_exp_clear"},
    {"st3", "goto st3\nwait 1\nexpect view ex_01\n", "tap 透明_オールクリア"},
    {"st4", "goto st4\nwait 1\nexpect view bg13\n", "tap 透明_オールクリアー"},
    {"st5", "goto st5\nwait 1\nexpect view ex01\n", "tap 透明_オールクリア"},
};

const Stage& stageOf(const benchmark::State& state) { return kStages[state.range(0)]; }

std::string wholeScript(const Stage& s) { return kRoot + "/tests/play/" + s.scene + "_whole.play"; }

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole-stage script up to the line before its clear.
std::string wholeStageBeforeTheClear(const Stage& s) {
    std::istringstream in(readFile(wholeScript(s)));
    std::string out, line;
    while (std::getline(in, line) && line != s.clearLine) out += line + "\n";
    return out;
}

void stagesAsArguments(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < static_cast<int>(std::size(kStages)); ++i) b->Arg(i);
}

void BM_IdleFrame(benchmark::State& state) {
    const Stage& stage = stageOf(state);
    state.SetLabel(stage.scene);
    std::string failure;
    size_t nodes = 0;
    double seconds = 0;
    const bool ran = withGame([&](porumea::AppContext& ctx, porumea::script::Runner& runner) {
        if (!play(runner, stage.intoTheRoom, failure)) return;
        ctx.engine.scenes().forEachNode([&](plat::Node&) { ++nodes; }, true);
        const auto t0 = Clock::now();
        for (auto _ : state) ctx.engine.step();
        seconds = since(t0);
    });
    if (!ran || !failure.empty()) {
        state.SkipWithError(ran ? failure.c_str() : "the game did not start");
        return;
    }
    const double perFrame = seconds / static_cast<double>(state.iterations());
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["frame_us"] = perFrame * 1e6;
    // The floor: the whole frame at 24 fps.
    state.counters["share_of_frame_pct"] = perFrame / (1.0 / 24) * 100;
}
BENCHMARK(BM_IdleFrame)->Apply(stagesAsArguments)->Unit(benchmark::kMicrosecond);

void BM_LoadAgainstParse(benchmark::State& state) {
    const Stage& stage = stageOf(state);
    state.SetLabel(stage.scene);
    std::string failure;
    double loadSeconds = 0, parseSeconds = 0, loadCpu = 0, parseCpu = 0;
    const std::string sceneFile = kRoot + "/scenes/" + stage.scene + ".scene";
    const bool ran = withGame([&](porumea::AppContext&, porumea::script::Runner& runner) {
        if (!play(runner, wholeStageBeforeTheClear(stage), failure)) return;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            const double c0 = threadCpuSeconds();
            if (!play(runner, "reload\n", failure)) break;
            const auto t1 = Clock::now();
            const double c1 = threadCpuSeconds();
            auto parsed = plat::parseSceneFile(sceneFile);
            benchmark::DoNotOptimize(parsed);
            loadSeconds += std::chrono::duration<double>(t1 - t0).count();
            parseSeconds += since(t1);
            loadCpu += c1 - c0;
            parseCpu += threadCpuSeconds() - c1;
        }
    });
    if (!ran || !failure.empty()) {
        state.SkipWithError(ran ? failure.c_str() : "the game did not start");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["parse_ms"] = parseSeconds / n * 1e3;
    state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
    // The same on the thread's own clock: time it waited for a core on a busy machine left out.
    state.counters["cpu_ratio"] = parseCpu > 0 ? loadCpu / parseCpu : 0;
}
BENCHMARK(BM_LoadAgainstParse)->Apply(stagesAsArguments)->Unit(benchmark::kMillisecond);

// The game's own host, which notes the frame time played when the run ends.
class TimedHost : public porumea::GameHost {
public:
    TimedHost(plat::Engine& e, std::string dataDir, bool throwaway, double& played)
        : GameHost(e, std::move(dataDir), throwaway), played_(played) {}
    ~TimedHost() override { played_ = engine().time(); }

private:
    double& played_;
};

void BM_WholePlay(benchmark::State& state) {
    using namespace porumea;
    const Stage& stage = stageOf(state);
    state.SetLabel(stage.scene);
    if (bench::Server::instance().port() < 0) {
        state.SkipWithError(bench::Server::instance().error().c_str());
        return;
    }
    plat::Log::setEcho(false);
    double played = 0, wall = 0;
    int status = 0;
    for (auto _ : state) {
        Options o = bench::runOptions(std::string());
        o.dataDir.reset();  // a script run makes its own fresh folder
        o.script = wholeScript(stage);
        AppParts parts = productParts();
        parts.makeHost = [&played](AppContext& ctx) {
            return std::make_unique<TimedHost>(ctx.engine, ctx.dataDir, ctx.throwawayData, played);
        };
        bench::startsAfresh();
        const auto t0 = Clock::now();
        status = runApp(o, parts, bench::nowhere(), bench::nowhere());
        wall = since(t0);
        plat::Log::clear();
    }
    if (status != 0) state.SkipWithError("the script did not hold");
    state.counters["game_s"] = played;
    state.counters["wall_s"] = wall;
    // The floor is wall time itself: game time over wall time, the higher the better.
    state.counters["game_over_wall"] = wall > 0 ? played / wall : 0;
}
BENCHMARK(BM_WholePlay)->Apply(stagesAsArguments)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Runs a program to its end; its exit status, or -1.
int spawnAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Existing store (0): the data folder a first run left, as a player starts the game every day.
// Fresh store (1): a script run's own new folder each time.
void BM_StartToTitleHeadless(benchmark::State& state) {
    using namespace porumea;
    const bool existing = state.range(0) == 0;
    state.SetLabel(existing ? "existing store" : "fresh store");
    if (bench::Server::instance().port() < 0) {
        state.SkipWithError(bench::Server::instance().error().c_str());
        return;
    }
    TempDataDir dir;
    const std::string script = dir.path() + "/title.play";
    std::ofstream(script) << "wait 3\nexpect scene title\n";
    std::vector<std::string> game = {PORUMEA_BIN, "--headless", "--root", kRoot, "--script", script,
                                     "--set", "server=" + bench::Server::instance().address()};
    if (existing) {
        game.insert(game.end(), {"--data", dir.path() + "/data"});
        if (spawnAndWait(game) != 0) {
            state.SkipWithError("the game did not reach the title");
            return;
        }
    }
    const std::vector<std::string> nothing = {"/bin/true"};
    const std::vector<std::string> linkedNothing = {EMPTY_LINKED_BIN};
    double gameSeconds = 0, floorSeconds = 0, linkedSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (spawnAndWait(game) != 0) {
            state.SkipWithError("the game did not reach the title");
            break;
        }
        const auto t1 = Clock::now();
        spawnAndWait(nothing);
        const auto t2 = Clock::now();
        spawnAndWait(linkedNothing);
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        linkedSeconds += since(t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_to_title_ms"] = gameSeconds / n * 1e3;
    state.counters["empty_process_ms"] = floorSeconds / n * 1e3;
    state.counters["ratio"] = floorSeconds > 0 ? gameSeconds / floorSeconds : 0;
    // What the libraries cost before any of the game's code runs, and the game over it.
    state.counters["linked_empty_ms"] = linkedSeconds / n * 1e3;
    state.counters["ratio_to_linked"] = linkedSeconds > 0 ? gameSeconds / linkedSeconds : 0;
}
BENCHMARK(BM_StartToTitleHeadless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
