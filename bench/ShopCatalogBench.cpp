// The shop catalog over the sample bundle with 500 more building offers on the buildings' tab:
// building that tab's unit list (every unit created from its template and filled), against the
// baseline of only creating the same 500 units from the template in the same run; and one drawn
// catalog frame (the tiled background, the top panel, the tabs and the units), with its CPU time,
// draw calls and distinct textures, on a tab of the sample and on the tab of 505 units.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "BenchFrame.h"
#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr int32_t kExtraRows = 500;
constexpr int32_t kBuildingTab = 1;
constexpr int32_t kGoldTab = 6;
constexpr int32_t kAccount = 77001;

struct ShopBench {
    OffscreenGlContext context;
    DataManager store;
    SceneShopCatalog* shop = nullptr;
    bool ready = false;
};

// 500 copies of the gold mine's offer, in ids after the sample's, sorted as they come.
void AddBuildingOffers(DataManager& store) {
    const ShopMasterRecord mine = store.shopItems.at(2004);
    for (int32_t i = 0; i < kExtraRows; ++i) {
        ShopMasterRecord& row = store.shopItems[10000 + i];
        row = mine;
        row.shop_id = 10000 + i;
        row.sort = 10 + i % 7;
    }
}

ShopBench& Bench() {
    static ShopBench bench;
    if (bench.ready || !bench.context.Create(kWidth, kHeight)) return bench;
    StartBenchBundle(bench.store, kWidth, kHeight);
    AddBuildingOffers(bench.store);
    RegisterFieldObjectIcons();
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = kAccount;
    auto town = std::make_unique<TownObject>();
    town->accountNo = kAccount;
    town->level = 5;
    town->gold = 100000;
    state.towns[kAccount] = std::move(town);
    SceneManager::Get().Shutdown();
    SceneManager::RegisterScene("MainField", [] { return std::make_unique<Scene>("MainField"); });
    SceneShopCatalog::Register();
    SceneManager::Get().Init();
    bench.shop = &SceneShopCatalog::Get();
    bench.shop->limitListReceived = true;
    bench.shop->buildDelay.fill(3);
    bench.shop->startTab = kBuildingTab;
    SceneManager::Get().ReplaceScene(SceneShopCatalog::kSceneName);
    SceneManager::Get().ProcessCommands();
    bench.ready = bench.shop->GetTabPanel(kBuildingTab) != nullptr;
    return bench;
}

void BM_ShopBuildTabOf500Offers(benchmark::State& state) {
    ShopBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no catalog");
        return;
    }
    for (auto _ : state) {
        bench.shop->BuildCatalogTab(kBuildingTab);
        // The replaced list is freed at the scene's next update, as in the game.
        bench.shop->Update();
    }
    std::vector<UIElement*> units;
    bench.shop->GetTabPanel(kBuildingTab)->GetChildren(units);
    state.counters["units"] = static_cast<double>(units.size());
}

// The baseline: the same number of units created from the template, nothing filled or laid out.
void BM_ShopCreate500UnitsFromTheTemplate(benchmark::State& state) {
    ShopBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no catalog");
        return;
    }
    const int32_t units = static_cast<int32_t>(bench.shop->GetTabPanel(kBuildingTab)->ChildCount());
    for (auto _ : state) {
        for (int32_t i = 0; i < units; ++i) {
            benchmark::DoNotOptimize(SceneManager::Get().CreateUIElement("ShopCatalog", "Unit_ShopCatalog"));
        }
    }
    state.counters["units"] = units;
}

void BM_ShopCatalogFrame(benchmark::State& state) {
    ShopBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no catalog");
        return;
    }
    // Argument 0: the gold and ruby tab of the sample (4 units); 1: the buildings' tab of 505 units.
    bench.shop->SelectTab(state.range(0) != 0 ? kBuildingTab : kGoldTab);
    bench.shop->SelectTab(state.range(0) != 0 ? kBuildingTab : kGoldTab);
    FrameTally tally;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        DrawSceneStack();
        tally.Add(ThreadCpuMs() - start);
        FinishFrameUntimed(state);
    }
    state.counters["draw_ms"] = tally.PerFrame(state);
    state.counters["draw_calls"] = tally.drawCalls;
    state.counters["textures"] = tally.textures;
}

BENCHMARK(BM_ShopCreate500UnitsFromTheTemplate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopBuildTabOf500Offers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShopCatalogFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
