#include <benchmark/benchmark.h>

#include <limits>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace {

constexpr int kPanels = 40;
constexpr int kPerPanel = 49;  // with the canvas and the panels: 2,001 nodes
constexpr int kWaiting = 50;

// A canvas of panels laid over each other, each a 7 x 7 grid of pictures and buttons; later
// panels draw on top, so a tap on the first panel's corner passes nearly every node first.
std::string bigScene() {
    std::string s = "scene Bench/Scene/frame\nnode Canvas\n  Canvas\n";
    for (int p = 0; p < kPanels; ++p) {
        s += "  node panel_" + std::to_string(p) + "\n    rect stretch\n";
        for (int i = 0; i < kPerPanel; ++i) {
            const int col = i % 7, row = i / 7;
            // Only the first panel reaches the top-left cell, so a tap there walks the others.
            const bool firstCell = i == 0;
            if (firstCell && p > 0) continue;
            const float x = -240.f + 80.f * col + (firstCell ? 0.f : 2.f * p);
            const float y = 400.f - 80.f * row;
            s += "    node item_" + std::to_string(p) + "_" + std::to_string(i) + "\n";
            s += "      rect " + std::to_string(x) + " " + std::to_string(y) + " 60 60\n";
            s += "      Image picture=Images/item_" + std::to_string(i) + "\n";
            if (i % 3 == 0) s += "      Button\n";
        }
        if (p > 0) s += "    node item_" + std::to_string(p) + "_spare\n      rect stretch\n";
    }
    return s;
}

plat::Routine waitLong() {
    for (;;) co_await plat::wait_seconds(3600);
}

struct BigScene {
    plat::Engine engine;
    int clicks = 0;
    BigScene() {
        plat::Log::setEcho(false);
        plat::registerUiComponents();
        engine.scenes().addSceneText(bigScene(), "frame.scene");
        engine.scenes().loadNow("frame", false);
        int n = 0;
        engine.scenes().forEachNode(
            [&](plat::Node& node) {
                if (auto* b = node.getComponent<plat::Button>()) b->addListener([this] { ++clicks; });
                if (n < kWaiting && node.name().rfind("item_", 0) == 0) {
                    engine.startRoutine(&node, waitLong());
                    ++n;
                }
            },
            true);
        engine.step();
    }
    size_t nodes() {
        size_t n = 0;
        engine.scenes().forEachNode([&](plat::Node&) { ++n; }, true);
        return n;
    }
};

void BM_IdleFrame(benchmark::State& state) {
    BigScene b;
    for (auto _ : state) b.engine.step();
    state.counters["nodes"] = static_cast<double>(b.nodes());
    state.counters["sequences"] = static_cast<double>(b.engine.scheduler().size());
}
BENCHMARK(BM_IdleFrame);

// A tap on the earliest-drawn button: hit testing walks the whole canvas before finding it.
void BM_TapThroughHitTesting(benchmark::State& state) {
    BigScene b;
    plat::Node* target = b.engine.scenes().findActive("item_0_0");
    plat::Box box = target->worldBox();
    const plat::ScreenPoint p = plat::Engine::toScreen(box.cx(), box.cy());
    for (auto _ : state) {
        plat::HitResult r = b.engine.tapNow(p);
        benchmark::DoNotOptimize(r);
    }
    if (b.clicks != static_cast<int>(state.iterations())) state.SkipWithError("the tap did not reach its button");
}
BENCHMARK(BM_TapThroughHitTesting);

// The same tap delivered the way input comes in: queued, then one frame.
void BM_FrameWithATap(benchmark::State& state) {
    BigScene b;
    plat::Node* target = b.engine.scenes().findActive("item_0_0");
    plat::Box box = target->worldBox();
    const plat::ScreenPoint p = plat::Engine::toScreen(box.cx(), box.cy());
    for (auto _ : state) {
        b.engine.queueTap(p);
        b.engine.step();
    }
    if (b.clicks != static_cast<int>(state.iterations())) state.SkipWithError("the tap did not reach its button");
}
BENCHMARK(BM_FrameWithATap);

}  // namespace
