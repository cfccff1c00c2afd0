// A game-state save of 30, 300 and 3,000 keys (serialize, Base64, store, durable flush on
// SQLite) beside its floor: writing the same bytes to a file in the same folder with fsync.
// Counters: save_us and raw_us per iteration, and ratio = save / raw.
// Then a whole stage with a saved game of 100,000 keys beside the same stage with none.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/game_run.h"
#include "framework/game_stat.h"
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/io/sqlite_preferences.h"

using com::quorbel::adv::GameStat;

namespace {

std::string makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "porumea-bench-XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool writeAndSync(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

void BM_GameStatSave(benchmark::State& state) {
    const int keys = static_cast<int>(state.range(0));
    plat::Log::setEcho(false);
    const std::string dir = makeTempDir();
    if (dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        plat::Engine engine;
        std::string error;
        std::shared_ptr<plat::Preferences> prefs = plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(dir), &error);
        if (!prefs) {
            state.SkipWithError(error.c_str());
            return;
        }
        engine.setService<plat::Preferences>(prefs);
        // The state is stored before the store component wakes and reads it.
        GameStat::Entries entries;
        for (int i = 0; i < keys - 1; ++i) entries.emplace_back("proc_" + std::to_string(i) + "入力成功", "true");
        entries.emplace_back("ステージ", "0");
        if (!GameStat::Save(GameStat::entryName(0), entries)) {
            state.SkipWithError("the state could not be stored");
            return;
        }
        plat::ComponentRegistry::instance().add<GameStat>("GameStat");
        engine.scenes().addSceneText("scene bench/state\nnode store\n  GameStat\n", "bench.scene");
        engine.scenes().loadNow("bench/state", false);
        if (GameStat::instance()->状態リスト().size() != static_cast<size_t>(keys)) {
            state.SkipWithError("the stored state did not load");
            return;
        }

        const std::string raw = dir + "/raw.bin";
        double saveSeconds = 0, rawSeconds = 0;
        size_t storedBytes = 0;
        long long n = 0;
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            GameStat::set値("ステージ", std::to_string(n++ % 16));
            const auto t1 = std::chrono::steady_clock::now();
            state.PauseTiming();
            const std::string bytes = prefs->getString(GameStat::entryName(0), "");
            storedBytes = bytes.size();
            const auto t2 = std::chrono::steady_clock::now();
            if (!writeAndSync(raw, bytes)) state.SkipWithError("raw write failed");
            const auto t3 = std::chrono::steady_clock::now();
            state.ResumeTiming();
            saveSeconds += std::chrono::duration<double>(t1 - t0).count();
            rawSeconds += std::chrono::duration<double>(t3 - t2).count();
        }
        const double iterations = static_cast<double>(state.iterations());
        state.counters["keys"] = keys;
        state.counters["stored_bytes"] = static_cast<double>(storedBytes);
        state.counters["save_us"] = saveSeconds / iterations * 1e6;
        state.counters["raw_us"] = rawSeconds / iterations * 1e6;
        state.counters["ratio"] = rawSeconds > 0 ? saveSeconds / rawSeconds : 0;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_GameStatSave)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

// A whole stage played from the command line with a saved game of 100,000 keys beside the same
// play with a saved game of none. A save that adds a key lengthens the stored text, which the
// store then writes whole: one_write_ms is that floor, writing the large play's stored text once
// to a new file with fsync, in the same run.
// Counters: small_ms and large_ms of wall time, ratio = large / small, and one_write_ms.
namespace {

double playWithSavedKeys(int keys, bool& held, std::string* stored = nullptr) {
    using namespace porumea;
    TempDataDir data;
    if (keys > 0) {
        GameStat::Entries filler;
        filler.reserve(static_cast<size_t>(keys));
        for (int i = 0; i < keys; ++i) filler.emplace_back("st15/filler_" + std::to_string(i), i % 3 ? "true" : "false");
        std::string error;
        auto prefs = plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(data.path()), &error);
        if (!prefs) return 0;
        prefs->setString(GameStat::entryName(0), plat::base64::encode(plat::nrbf::writeStringDictionary(filler)));
        if (!prefs->flush()) return 0;
    }
    Options o = bench::runOptions(data.path());
    o.script = bench::kRoot + "/tests/play/st1_whole.play";
    const auto t0 = std::chrono::steady_clock::now();
    held = runApp(o, productParts(), bench::nowhere(), bench::nowhere()) == 0;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    plat::Log::clear();
    if (stored)
        if (auto prefs = plat::SqlitePreferences::open(plat::SqlitePreferences::fileIn(data.path())))
            *stored = prefs->getString(GameStat::entryName(0), "");
    return wall;
}

void BM_StagePlayWithALargeSavedGame(benchmark::State& state) {
    if (porumea::bench::Server::instance().port() < 0) {
        state.SkipWithError(porumea::bench::Server::instance().error().c_str());
        return;
    }
    plat::Log::setEcho(false);
    double small = 0, large = 0, oneWrite = 0;
    bool held = true;
    const std::string dir = makeTempDir();
    for (auto _ : state) {
        bool smallHeld = false, largeHeld = false;
        std::string stored;
        small += playWithSavedKeys(0, smallHeld);
        large += playWithSavedKeys(static_cast<int>(state.range(0)), largeHeld, &stored);
        held = held && smallHeld && largeHeld;
        const auto t0 = std::chrono::steady_clock::now();
        if (!writeAndSync(dir + "/raw.bin", stored)) held = false;
        oneWrite += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!held) state.SkipWithError("the script did not hold");
    const double n = static_cast<double>(state.iterations());
    state.counters["small_ms"] = small / n * 1e3;
    state.counters["large_ms"] = large / n * 1e3;
    state.counters["ratio"] = small > 0 ? large / small : 0;
    state.counters["one_write_ms"] = oneWrite / n * 1e3;
}
BENCHMARK(BM_StagePlayWithALargeSavedGame)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
