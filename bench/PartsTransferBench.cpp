// The parts-transfer laboratory over the sample bundle with a town of 60 dragons: one update step
// of the open screen (both countdown panels, the chance with its buffs and the four costs, as every
// 16 ms step redraws them), and a step of the resource cursor (the panel, stars and part buttons
// rebuilt for the next dragon).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "BenchScreen.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/TownObject.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kLabBenchWidth = 960, kLabBenchHeight = 640;
constexpr int32_t kLabBenchDragons = 60;
constexpr int32_t kLabBenchAccount = 77003;

// The shared town, some dragons away at research and every parts price from 1 to 90.
std::unique_ptr<TownObject> TownOf60Dragons() {
    std::unique_ptr<TownObject> town = BenchTownOfDragons(kLabBenchAccount, kLabBenchDragons);
    for (auto& [number, dragon] : town->dragons) {
        dragon->researchId = number % 11 == 0 ? 3 : -1;
        dragon->partsPrice = number % 90 + 1;
    }
    return town;
}

BenchScreen<ScenePartsTransfer>& TheLabBench() {
    static BenchScreen<ScenePartsTransfer> bench;
    if (!bench.Start(kLabBenchWidth, kLabBenchHeight)) return bench;
    OpenBenchScene(
        TownOf60Dragons(), [] { ScenePartsTransfer::Register(TestAllFieldViews()); },
        ScenePartsTransfer::kName);
    bench.scene = &ScenePartsTransfer::Get();
    bench.scene->MsgProc("SelectPart_00", kEventClick, nullptr);
    bench.ready = bench.scene->IsShown() && bench.scene->dragonNos.size() == kLabBenchDragons;
    return bench;
}

void BM_PartsTransferUpdateStepOf60Dragons(benchmark::State& state) {
    BenchScreen<ScenePartsTransfer>& bench = TheLabBench();
    if (!bench.ReadyFor(state, "no GL context or no laboratory")) return;
    for (auto _ : state) bench.scene->OnUpdate();
}

void BM_PartsTransferResourceCursorStep(benchmark::State& state) {
    BenchScreen<ScenePartsTransfer>& bench = TheLabBench();
    if (!bench.ReadyFor(state, "no GL context or no laboratory")) return;
    for (auto _ : state) bench.scene->MsgProc("ResourceDragon_RightButton", kEventClick, nullptr);
}

}  // namespace

BENCHMARK(BM_PartsTransferUpdateStepOf60Dragons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartsTransferResourceCursorStep)->Unit(benchmark::kMicrosecond);
