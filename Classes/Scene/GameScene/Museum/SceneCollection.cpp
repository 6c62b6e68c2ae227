#include "Scene/GameScene/Museum/SceneCollection.h"

#include "Data/DataManager.h"
#include "Network/NetworkServices.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"

namespace collection_book {
namespace {
// Required counts are taken one by one: the town's own bound on repeats.
constexpr int32_t kMaxRequired = 9999;

void TakeRequiredItems(TownObject& own, const CollectionMasterRecord& set) {
    for (const CollectionRequirement& item : set.items) {
        if (item.cnt < 1 || item.cnt > kMaxRequired) continue;
        for (int32_t n = 0; n < item.cnt; ++n) {
            if (item.object_kind == RewardItemList::kCollectionItem) {
                own.UseCollectionData(item.ref_id);
            } else if (item.object_kind == RewardItemList::kDragonBall) {
                own.UseDragonBallData(item.ref_id);
            }
        }
    }
}
}  // namespace
}  // namespace collection_book

bool SceneCollection::SetCollectionReward(int32_t flag) {
    using namespace collection_book;
    TownObject* own = GameStateManager::Get().GetMyTown();
    const CollectionMasterRecord* set = FindMasterRow(&DataManager::collections, rewardCollectionId);
    Net::CloseScene("Loading");
    if (own == nullptr || set == nullptr) return false;
    if (flag == 0) TakeRequiredItems(*own, *set);
    int32_t kind = -1;
    int32_t id = -1;
    RewardItemList::KindFromName(set->reward_res_csv_type, set->reward_ref_id, kind, id);
    RewardItemList& rewards = RewardItemList::Get();
    rewards.Clear();
    if (kind >= 0) {
        own->ApplyRewardByKind(kind, id, set->reward_cnt, -1);
        rewards.Add(kind, id, set->reward_cnt);
    }
    Net::OpenScene("TreasureCompletePopup");
    return true;
}
