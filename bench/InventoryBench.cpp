// The item inventory over the sample bundle with 500 stored items: building its grid (84 rows of
// item boxes and empty boxes, every item box filled), against the baseline of only creating the
// same number of cells from their templates in the same run. CPU time per build is reported.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchBundle.h"
#include "BenchFrame.h"
#include "BenchScreen.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace inventory_bench {

constexpr int kScreenWidth = 960, kScreenHeight = 640;
constexpr int32_t kItems = 500;
constexpr int32_t kOwnAccount = 77002;

// 500 entries: the sample's field objects and usable items in turn, under ids of their own rows.
void StoreItems(const DataManager& store, TownObject& town) {
    std::vector<std::pair<int32_t, int32_t>> kinds;
    for (const auto& [id, row] : store.fieldObjects) kinds.emplace_back(id, 1);
    for (const auto& [id, row] : store.usableItems) kinds.emplace_back(id, 6);
    for (int32_t n = 0; n < kItems; ++n) {
        const auto& [id, kind] = kinds[static_cast<size_t>(n) % kinds.size()];
        const int32_t itemId = id + 100000 * (n / static_cast<int32_t>(kinds.size()));
        town.items[itemId] = std::make_unique<InventoryItem>(InventoryItem{itemId, kind, 1 + n % 5, false});
        town.itemIdList.push_back(itemId);
    }
}

BenchScreen<SceneInventory>& TheInventoryBench() {
    static BenchScreen<SceneInventory> bench;
    if (!bench.Start(kScreenWidth, kScreenHeight)) return bench;
    RegisterFieldObjectIcons();
    auto town = std::make_unique<TownObject>();
    town->accountNo = kOwnAccount;
    StoreItems(bench.store, *town);
    OpenBenchScene(
        std::move(town), [] { SceneInventory::Register(TestAllFieldViews()); }, SceneInventory::kName);
    bench.scene = GetSceneInventory();
    bench.ready = bench.scene != nullptr && bench.scene->GetChild("spnl_item") != nullptr;
    return bench;
}

void BM_InventoryBuildGridOf500Items(benchmark::State& state) {
    BenchScreen<SceneInventory>& bench = TheInventoryBench();
    if (!bench.ReadyFor(state, "no GL context or no inventory")) return;
    const double start = ThreadCpuMs();
    for (auto _ : state) {
        bench.scene->BuildItemGrid(0);
        // The replaced grid is freed at the scene's next update, as in the game.
        bench.scene->Update();
    }
    state.counters["cpu_ms_per_build"] = (ThreadCpuMs() - start) / static_cast<double>(state.iterations());
    state.counters["cells"] = SceneInventory::GridRows(kItems) * SceneInventory::kColumns;
}

// The baseline: as many cells created from their templates, nothing filled or laid out.
void BM_InventoryCreateCellsFromTheTemplates(benchmark::State& state) {
    BenchScreen<SceneInventory>& bench = TheInventoryBench();
    if (!bench.ReadyFor(state, "no GL context or no inventory")) return;
    const int32_t cells = SceneInventory::GridRows(kItems) * SceneInventory::kColumns;
    const double start = ThreadCpuMs();
    for (auto _ : state) {
        for (int32_t i = 0; i < cells; ++i) {
            benchmark::DoNotOptimize(
                SceneManager::Get().CreateUIElement("UtilityUI3", i < kItems ? "pnl_item" : "pnl_item_null"));
        }
    }
    state.counters["cpu_ms_per_build"] = (ThreadCpuMs() - start) / static_cast<double>(state.iterations());
    state.counters["cells"] = cells;
}

BENCHMARK(BM_InventoryBuildGridOf500Items)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryCreateCellsFromTheTemplates)->Unit(benchmark::kMillisecond);

}  // namespace inventory_bench
