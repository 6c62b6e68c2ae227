// The parts-transfer laboratory over the sample bundle with a town of 60 dragons: one update step
// of the open screen (both countdown panels, the chance with its buffs and the four costs, as every
// 16 ms step redraws them), and a step of the resource cursor (the panel, stars and part buttons
// rebuilt for the next dragon).
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/GameStateManager.h"
#include "State/PlayerStateStartup.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int kLabBenchWidth = 960, kLabBenchHeight = 640;
constexpr int32_t kLabBenchDragons = 60;
constexpr int32_t kLabBenchAccount = 77003;

struct LabBench {
    OffscreenGlContext context;
    DataManager store;
    ScenePartsTransfer* lab = nullptr;
    bool ready = false;
};

// Dragons of both races and stages with bodies 1 to 3, so most pairs have a part to move.
std::unique_ptr<TownObject> TownOf60Dragons() {
    auto town = std::make_unique<TownObject>();
    town->accountNo = kLabBenchAccount;
    town->maxDragon = kLabBenchDragons;
    for (int32_t n = 1; n <= kLabBenchDragons; ++n) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = n;
        dragon->name = "Dragon" + std::to_string(n);
        dragon->level = n % 30 + 1;
        dragon->race = n % 2;
        dragon->hatchlingByLevel = n % 7 == 0;
        dragon->costume[0] = n % 3 + 1;
        dragon->costume[1] = n % 2 + 1;
        dragon->researchId = n % 11 == 0 ? 3 : -1;
        dragon->partsPrice = n % 90 + 1;
        town->dragons[n] = std::move(dragon);
    }
    return town;
}

LabBench& TheLabBench() {
    static LabBench bench;
    if (bench.ready || !bench.context.Create(kLabBenchWidth, kLabBenchHeight)) return bench;
    StartBenchBundle(bench.store, kLabBenchWidth, kLabBenchHeight);
    StartPlayerState();
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = kLabBenchAccount;
    state.visiting = false;
    state.towns[kLabBenchAccount] = TownOf60Dragons();
    SceneManager::Get().Shutdown();
    SceneManager::RegisterScene("MainField", [] { return std::make_unique<Scene>("MainField"); });
    ScenePartsTransfer::Register();
    SceneManager::Get().Init();
    SceneManager::Get().ReplaceScene(ScenePartsTransfer::kName);
    SceneManager::Get().ProcessCommands();
    bench.lab = &ScenePartsTransfer::Get();
    bench.lab->MsgProc("SelectPart_00", kEventClick, nullptr);
    bench.ready = bench.lab->IsShown() && bench.lab->dragonNos.size() == kLabBenchDragons;
    return bench;
}

void BM_PartsTransferUpdateStepOf60Dragons(benchmark::State& state) {
    LabBench& bench = TheLabBench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no laboratory");
        return;
    }
    for (auto _ : state) bench.lab->OnUpdate();
}

void BM_PartsTransferResourceCursorStep(benchmark::State& state) {
    LabBench& bench = TheLabBench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no laboratory");
        return;
    }
    for (auto _ : state) bench.lab->MsgProc("ResourceDragon_RightButton", kEventClick, nullptr);
}

}  // namespace

BENCHMARK(BM_PartsTransferUpdateStepOf60Dragons)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartsTransferResourceCursorStep)->Unit(benchmark::kMicrosecond);
