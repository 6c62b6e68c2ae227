// The dragon list over the sample bundle with a town of 200 dragons: building the town tab's list
// (every unit created from its template and filled: sprite, stars, ball picture, texts), against
// the baseline of only creating the same 200 units from the template in the same run.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "BenchScreen.h"
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kDragonBenchWidth = 960, kDragonBenchHeight = 640;
constexpr int32_t kBenchDragons = 200;
constexpr int32_t kDragonBenchAccount = 77002;

// 200 dragons of both races and stages, numbered 1 to 200, with the sample's balls and parts.
std::unique_ptr<TownObject> TownOf200Dragons() {
    std::unique_ptr<TownObject> town = BenchTownOfDragons(kDragonBenchAccount, kBenchDragons);
    town->dragonInventoryCount = 5;
    for (auto& [n, dragon] : town->dragons) {
        dragon->hatchlingByLevel = n % 5 == 0;
        dragon->ballId = 7001 + n % 3;
        dragon->costume[0] = n % 2;
        dragon->costume[1] = n % 3 == 0 ? 2 : 0;
    }
    return town;
}

BenchScreen<SceneDragonList>& ListBench() {
    static BenchScreen<SceneDragonList> bench;
    if (!bench.Start(kDragonBenchWidth, kDragonBenchHeight)) return bench;
    OpenBenchScene(
        TownOf200Dragons(), [] { RegisterDragonScenes(TestAllFieldViews()); }, SceneDragonList::kSceneName);
    bench.scene = SceneDragonList::Find();
    if (bench.scene == nullptr) return bench;
    bench.ready = bench.scene->TownListPanel() != nullptr;
    return bench;
}

void BM_DragonListBuildTownTabOf200Dragons(benchmark::State& state) {
    BenchScreen<SceneDragonList>& bench = ListBench();
    if (!bench.ReadyFor(state, "no GL context or no dragon list")) return;
    for (auto _ : state) bench.scene->BuildTownList();
    state.counters["units"] = static_cast<double>(bench.scene->TownListPanel()->ChildCount());
}

// The baseline: the same number of units created from the template, nothing filled or laid out.
void BM_DragonListCreate200UnitsFromTheTemplate(benchmark::State& state) {
    BenchScreen<SceneDragonList>& bench = ListBench();
    if (!bench.ReadyFor(state, "no GL context or no dragon list")) return;
    for (auto _ : state) {
        for (int32_t i = 0; i < kBenchDragons; ++i) {
            benchmark::DoNotOptimize(SceneManager::Get().CreateUIElement("DragonList", "Unit_DragonList"));
        }
    }
    state.counters["units"] = kBenchDragons;
}

BENCHMARK(BM_DragonListCreate200UnitsFromTheTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragonListBuildTownTabOf200Dragons)->Unit(benchmark::kMillisecond);

}  // namespace
