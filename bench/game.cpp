// The game as shipped, each figure beside its floor:
// - an idle frame in stage 0's room, as a share of the 41.7 ms a frame has at 24 fps;
// - stage 0 entered again late in the game (scene build, replay of the steps done, start hooks)
//   against parsing its scene file alone;
// - a whole play of stage 0 from its script: frame time played over wall time;
// - a process started headless until the title shows, against starting a process that does nothing.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <chrono>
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

// From the title to stage 0's room.
constexpr const char* kIntoTheRoom =
    "wait 3\nexpect scene title\ntap newgame\ntap YES\nwait 1.5\nexpect scene st0\n"
    "tap btn_op\ntap btn_op\ntap btn_op\nexpect view bg_01\n";

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The whole-stage script up to the line before `stopLine`: late in the stage, many steps done.
std::string wholeStageUpTo(int stopLine) {
    std::istringstream in(readFile(kRoot + "/tests/play/st0_whole.play"));
    std::string out, line;
    for (int n = 1; n < stopLine && std::getline(in, line); ++n) out += line + "\n";
    return out;
}

void BM_Stage0IdleFrame(benchmark::State& state) {
    std::string failure;
    size_t nodes = 0;
    double seconds = 0;
    const bool ran = withGame([&](porumea::AppContext& ctx, porumea::script::Runner& runner) {
        if (!play(runner, kIntoTheRoom, failure)) return;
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
BENCHMARK(BM_Stage0IdleFrame)->Unit(benchmark::kMicrosecond);

void BM_Stage0LoadAgainstParse(benchmark::State& state) {
    std::string failure;
    double loadSeconds = 0, parseSeconds = 0;
    const std::string sceneFile = kRoot + "/scenes/st0.scene";
    const bool ran = withGame([&](porumea::AppContext&, porumea::script::Runner& runner) {
        if (!play(runner, wholeStageUpTo(1000), failure)) return;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            if (!play(runner, "reload\n", failure)) break;
            const auto t1 = Clock::now();
            auto parsed = plat::parseSceneFile(sceneFile);
            benchmark::DoNotOptimize(parsed);
            loadSeconds += std::chrono::duration<double>(t1 - t0).count();
            parseSeconds += since(t1);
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
}
BENCHMARK(BM_Stage0LoadAgainstParse)->Unit(benchmark::kMillisecond);

// The game's own host, which notes the frame time played when the run ends.
class TimedHost : public porumea::GameHost {
public:
    TimedHost(plat::Engine& e, std::string dataDir, double& played) : GameHost(e, std::move(dataDir)), played_(played) {}
    ~TimedHost() override { played_ = engine().time(); }

private:
    double& played_;
};

void BM_Stage0WholePlay(benchmark::State& state) {
    using namespace porumea;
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
        o.script = kRoot + "/tests/play/st0_whole.play";
        AppParts parts = productParts();
        parts.makeHost = [&played](AppContext& ctx) { return std::make_unique<TimedHost>(ctx.engine, ctx.dataDir, played); };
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
BENCHMARK(BM_Stage0WholePlay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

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

void BM_StartToTitleHeadless(benchmark::State& state) {
    using namespace porumea;
    if (bench::Server::instance().port() < 0) {
        state.SkipWithError(bench::Server::instance().error().c_str());
        return;
    }
    TempDataDir dir;
    const std::string script = dir.path() + "/title.play";
    std::ofstream(script) << "wait 3\nexpect scene title\n";
    const std::vector<std::string> game = {PORUMEA_BIN, "--headless", "--root", kRoot, "--script", script,
                                           "--set", "server=" + bench::Server::instance().address()};
    const std::vector<std::string> nothing = {"/bin/true"};
    double gameSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (spawnAndWait(game) != 0) {
            state.SkipWithError("the game did not reach the title");
            break;
        }
        const auto t1 = Clock::now();
        spawnAndWait(nothing);
        gameSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += since(t1);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["start_to_title_ms"] = gameSeconds / n * 1e3;
    state.counters["empty_process_ms"] = floorSeconds / n * 1e3;
}
BENCHMARK(BM_StartToTitleHeadless)->Unit(benchmark::kMillisecond);

}  // namespace
