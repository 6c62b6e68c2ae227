// The shop catalog over the sample bundle with 500 more building offers on the buildings' tab:
// building that tab's unit list (every unit created from its template and filled), against the
// baseline of only creating the same 500 units from the template in the same run; and one drawn
// catalog frame (the tiled background, the top panel, the tabs and the units), with its CPU time,
// draw calls and distinct textures, on a tab of the sample and on the tab of 505 units.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "BenchFrame.h"
#include "BenchScreen.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kShopWidth = 960, kShopHeight = 640;
constexpr int32_t kExtraRows = 500;
constexpr int32_t kBuildingTab = 1;
constexpr int32_t kGoldTab = 6;
constexpr int32_t kShopAccount = 77001;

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

BenchScreen<SceneShopCatalog>& TheShopBench() {
    static BenchScreen<SceneShopCatalog> bench;
    if (!bench.Start(kShopWidth, kShopHeight)) return bench;
    AddBuildingOffers(bench.store);
    RegisterFieldObjectIcons();
    auto town = std::make_unique<TownObject>();
    town->accountNo = kShopAccount;
    town->level = 5;
    town->gold = 100000;
    OpenBenchScene(
        std::move(town),
        [] {
            SceneShopCatalog::Register(TestAllFieldViews());
            SceneShopCatalog& shop = SceneShopCatalog::Get();
            shop.limitListReceived = true;
            shop.buildDelay.fill(3);
            shop.startTab = kBuildingTab;
        },
        SceneShopCatalog::kSceneName);
    bench.scene = &SceneShopCatalog::Get();
    bench.ready = bench.scene->GetTabPanel(kBuildingTab) != nullptr;
    return bench;
}

void BM_ShopBuildTabOf500Offers(benchmark::State& state) {
    BenchScreen<SceneShopCatalog>& bench = TheShopBench();
    if (!bench.ReadyFor(state, "no GL context or no catalog")) return;
    for (auto _ : state) {
        bench.scene->BuildCatalogTab(kBuildingTab);
        // The replaced list is freed at the scene's next update, as in the game.
        bench.scene->Update();
    }
    std::vector<UIElement*> units;
    bench.scene->GetTabPanel(kBuildingTab)->GetChildren(units);
    state.counters["units"] = static_cast<double>(units.size());
}

// The baseline: the same number of units created from the template, nothing filled or laid out.
void BM_ShopCreate500UnitsFromTheTemplate(benchmark::State& state) {
    BenchScreen<SceneShopCatalog>& bench = TheShopBench();
    if (!bench.ReadyFor(state, "no GL context or no catalog")) return;
    const int32_t units = static_cast<int32_t>(bench.scene->GetTabPanel(kBuildingTab)->ChildCount());
    for (auto _ : state) {
        for (int32_t i = 0; i < units; ++i) {
            benchmark::DoNotOptimize(SceneManager::Get().CreateUIElement("ShopCatalog", "Unit_ShopCatalog"));
        }
    }
    state.counters["units"] = units;
}

void BM_ShopCatalogFrame(benchmark::State& state) {
    BenchScreen<SceneShopCatalog>& bench = TheShopBench();
    if (!bench.ReadyFor(state, "no GL context or no catalog")) return;
    // Argument 0: the gold and ruby tab of the sample (4 units); 1: the buildings' tab of 505 units.
    bench.scene->SelectTab(state.range(0) != 0 ? kBuildingTab : kGoldTab);
    bench.scene->SelectTab(state.range(0) != 0 ? kBuildingTab : kGoldTab);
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
