#include "Scene/GameScene/Common/QuestRewardTable.h"

#include <cstdlib>
#include <string_view>

#include "App/StringUtil.h"
#include "Data/OBJECT_KIND.h"
#include "Data/QuestMasterRecord.h"
#include "Scene/GameScene/Common/RewardItemList.h"

namespace {
// Each id of a comma-separated list is one of that thing; an id named twice is two of it, in one
// entry where it first appears. Empty pieces and ids below 1 name nothing, as the server reads them.
void AddListed(std::vector<QuestRewardEntry>& paid, int32_t kind, std::string_view list) {
    ForEachPiece(list, ',', [&](std::string_view piece) {
        const int32_t id = ParseDecimalOr(piece, 0);
        if (id < 1) return;
        for (QuestRewardEntry& entry : paid) {
            if (entry.kind == kind && entry.id == id) {
                ++entry.count;
                return;
            }
        }
        paid.push_back({kind, id, 1});
    });
}
}  // namespace

std::vector<QuestRewardEntry> QuestRewardsOf(const QuestMasterRecord& quest) {
    const QuestRewardEntry amounts[] = {
        {RewardItemList::kTownXp, -1, quest.reward_town_xp},
        {RewardItemList::kCurrency, CURRENCY_GOLD, quest.reward_gold},
        {RewardItemList::kCurrency, CURRENCY_CASH, quest.reward_cash},
        {RewardItemList::kCurrency, CURRENCY_HEART, quest.reward_heart},
        {RewardItemList::kCurrency, CURRENCY_ENERGY, quest.reward_energy},
    };
    std::vector<QuestRewardEntry> paid;
    for (const QuestRewardEntry& reward : amounts) {
        if (reward.count >= 1) paid.push_back(reward);
    }
    AddListed(paid, RewardItemList::kFieldObject, quest.reward_fobject_id_list);
    // A row read without the list (made in code) still names its one collection item.
    if (!quest.reward_collection_item_id_list.empty()) {
        AddListed(paid, RewardItemList::kCollectionItem, quest.reward_collection_item_id_list);
    } else if (quest.reward_collection_item_id >= 1) {
        paid.push_back({RewardItemList::kCollectionItem, quest.reward_collection_item_id, 1});
    }
    if (quest.reward_dragon_ball_id >= 1)
        paid.push_back({RewardItemList::kDragonBall, quest.reward_dragon_ball_id, 1});
    return paid;
}
