// The preview of a treasure box's contents over the sample bundle with a reward group of 300
// entries of every kind it lists (currencies, buildings, dragon balls, collection items, usable
// items, dragons): opening the screen from the shop, which builds the back panel and every unit,
// and closing it again, which releases the list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchBundle.h"
#include "BenchScreen.h"
#include "Data/DataManager.h"
#include "Graphics/OffscreenGlContext.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr int kLottoWidth = 960, kLottoHeight = 640;
constexpr int32_t kLottoEntries = 300;
constexpr int32_t kLottoBoxType = 1;  // the sample's listed box, sold as shop row 2008
constexpr int32_t kLottoShopRow = 2008;
constexpr int32_t kLottoAccount = 77002;

// Entries cycling through the six listed kinds, each with its own group id so none repeats.
void AddLottoEntries(DataManager& store) {
    std::vector<TreasureBoxRewardGroupMasterRecord>& group = store.treasureBoxRewardGroups[kLottoBoxType];
    group.clear();
    for (int32_t i = 0; i < kLottoEntries; ++i) {
        TreasureBoxRewardGroupMasterRecord entry;
        entry.treasure_box_reward_group_id = 1000 + i;
        switch (i % 6) {
            case 0:
                entry.kind = 5;
                entry.stats = "1000金币|item\\gold_bag.png";
                break;
            case 1:
                entry.kind = 1;
                entry.reward_ref_id = 1004;
                break;
            case 2:
                entry.kind = 3;
                entry.reward_ref_id = 7001;
                break;
            case 3:
                entry.kind = 4;
                entry.reward_ref_id = 8001;
                break;
            case 4:
                entry.kind = 6;
                entry.reward_ref_id = 3001;
                break;
            default:
                entry.kind = 13;
                entry.dragon_name = "宝箱龙";
                entry.dragon.race = i % 2;
                entry.mating_buffs = {1, 4};
                break;
        }
        group.push_back(entry);
    }
    store.treasureBoxes[kLottoBoxType].is_display_list = true;
    store.treasureBoxes[kLottoBoxType].row_count = 2;
}

BenchScreen<SceneLottoBoxGroupItems>& LottoBenchState() {
    static BenchScreen<SceneLottoBoxGroupItems> bench;
    if (!bench.Start(kLottoWidth, kLottoHeight)) return bench;
    AddLottoEntries(bench.store);
    RegisterFieldObjectIcons();
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = kLottoAccount;
    auto town = std::make_unique<TownObject>();
    town->accountNo = kLottoAccount;
    state.towns[kLottoAccount] = std::move(town);
    SceneManager::Get().Shutdown();
    SceneLottoBoxGroupItems::Register();
    SceneManager::Get().Init();
    bench.ready = true;
    return bench;
}

void BM_LottoBoxGroupItemsOf300Entries(benchmark::State& state) {
    BenchScreen<SceneLottoBoxGroupItems>& bench = LottoBenchState();
    if (!bench.ReadyFor(state, "no GL context")) return;
    SceneManager& manager = SceneManager::Get();
    size_t units = 0;
    for (auto _ : state) {
        SceneLottoBoxGroupItems::Get().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, kLottoShopRow,
                                                 -1);
        manager.OpenScene(SceneLottoBoxGroupItems::kName);
        manager.ProcessCommands();
        const UIScrollablePanel* list = SceneLottoBoxGroupItems::Get().ListPanel();
        units = list != nullptr ? list->ChildCount() : 0;
        manager.CloseScene(SceneLottoBoxGroupItems::kName, true);
        manager.ProcessCommands();
    }
    state.counters["units"] = static_cast<double>(units);
}

BENCHMARK(BM_LottoBoxGroupItemsOf300Entries)->Unit(benchmark::kMillisecond);

}  // namespace
