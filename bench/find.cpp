// SceneObject::Find in a scene of 2,000 nodes: a repeated lookup with the name cache on, beside
// its floor (an unordered_map holding the same names), and the first lookup of a name after a
// reset, which searches the scenes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "framework/register.h"
#include "framework/scene_object.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/ui.h"

namespace {

using com::quorbel::adv::SceneObject;

constexpr int kGroups = 40;
constexpr int kPerGroup = 49;  // 40 groups of a view node and 49 objects: 2,000 nodes

std::string lastName() { return "obj_" + std::to_string(kGroups - 1) + "_" + std::to_string(kPerGroup - 1); }

std::string sceneText() {
    std::string s = "scene bench/find\n";
    for (int g = 0; g < kGroups; ++g) {
        s += "node group_" + std::to_string(g) + "\n";
        for (int i = 0; i < kPerGroup; ++i) {
            s += "  node obj_" + std::to_string(g) + "_" + std::to_string(i) + "\n";
            s += "    SceneObject\n    Image\n";
        }
    }
    return s;
}

// One engine for the whole program, with the scene loaded once.
plat::Engine& engine() {
    static std::unique_ptr<plat::Engine> e = [] {
        plat::Log::setEcho(false);
        plat::registerUiComponents();
        com::quorbel::adv::registerFrameworkComponents();
        auto made = std::make_unique<plat::Engine>();
        made->scenes().addSceneText(sceneText(), "find.scene");
        made->scenes().loadNow("bench/find", false);
        return made;
    }();
    return *e;
}

void BM_FindCached(benchmark::State& state) {
    engine();
    SceneObject::setキャッシュをする(true);
    SceneObject::キャッシュリセット();
    const std::string name = lastName();
    if (!SceneObject::FindOrNull(name)) state.SkipWithError("the object is missing");
    for (auto _ : state) benchmark::DoNotOptimize(SceneObject::Find(name).get());
}
BENCHMARK(BM_FindCached);

// The floor of a cached lookup: the same names in an unordered_map.
void BM_FindCachedFloor(benchmark::State& state) {
    std::unordered_map<std::string, plat::Node*> names;
    engine().scenes().forEachNode([&](plat::Node& n) { names.emplace(n.name(), &n); }, true);
    const std::string name = lastName();
    if (!names.count(name)) state.SkipWithError("the object is missing");
    for (auto _ : state) benchmark::DoNotOptimize(names.find(name)->second);
}
BENCHMARK(BM_FindCachedFloor);

void BM_FirstFindAfterReset(benchmark::State& state) {
    engine();
    SceneObject::setキャッシュをする(true);
    const std::string name = lastName();  // the last node in search order
    for (auto _ : state) {
        SceneObject::キャッシュリセット();
        benchmark::DoNotOptimize(SceneObject::Find(name).get());
    }
}
BENCHMARK(BM_FirstFindAfterReset);

}  // namespace
