/*
 * Times both directions of the stored-state path on one generated state: string pairs to NRBF
 * bytes to Base64 text, and back.
 */
#include "platform/codec/base64.h"
#include "platform/codec/nrbf.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A stored game state late in the game: 300 step and item keys, mostly flags.
plat::nrbf::StringPairs lateGameState() {
    plat::nrbf::StringPairs state;
    // Stops two short of 300 for the pairs added below; i runs from 0 to 297 and is part of the
    // key, so no key repeats.
    for (int i = 0; state.size() < 298; ++i) {
        const std::string stage = "st" + std::to_string(i % 16);
        state.emplace_back(stage + "_z_itm_鍵_" + std::to_string(i) + "_入力成功", i % 3 == 0 ? "false" : "true");
    }
    state.emplace_back("ステージ", "12");
    state.emplace_back("最終クリア", "11");
    return state;
}

void BM_DecodeState(benchmark::State& s) {
    const std::string stored = plat::base64::encode(plat::nrbf::writeStringDictionary(lateGameState()));
    for (auto _ : s) {
        const auto bytes = plat::base64::decode(stored);
        auto read = plat::nrbf::readStringDictionary(*bytes);
        benchmark::DoNotOptimize(read);
    }
    // The rate counts Base64 characters taken in, about 4 for every 3 decoded bytes.
    s.SetBytesProcessed(static_cast<int64_t>(s.iterations()) * static_cast<int64_t>(stored.size()));
}
BENCHMARK(BM_DecodeState);

void BM_EncodeState(benchmark::State& s) {
    const auto state = lateGameState();
    for (auto _ : s) {
        auto stored = plat::base64::encode(plat::nrbf::writeStringDictionary(state));
        benchmark::DoNotOptimize(stored);
    }
}
BENCHMARK(BM_EncodeState);

}  // namespace
