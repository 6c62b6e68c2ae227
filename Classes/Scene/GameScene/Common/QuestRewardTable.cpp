#include "Scene/GameScene/Common/QuestRewardTable.h"

#include <cstdlib>

#include "App/StringUtil.h"
#include "Data/OBJECT_KIND.h"
#include "Data/QuestMasterRecord.h"
#include "Scene/GameScene/Common/RewardItemList.h"

std::vector<QuestRewardEntry> QuestRewardsOf(const QuestMasterRecord& quest) {
    // The id list's first id (the reading stops at the first comma).
    const int32_t object = ParseDecimalOr(quest.reward_fobject_id_list, 0);
    const QuestRewardEntry candidates[] = {
        {RewardItemList::kTownXp, -1, quest.reward_town_xp},
        {RewardItemList::kCurrency, CURRENCY_GOLD, quest.reward_gold},
        {RewardItemList::kCurrency, CURRENCY_CASH, quest.reward_cash},
        {RewardItemList::kCurrency, CURRENCY_HEART, quest.reward_heart},
        {RewardItemList::kCurrency, CURRENCY_ENERGY, quest.reward_energy},
        {RewardItemList::kFieldObject, object, object >= 1 ? 1 : 0},
        {RewardItemList::kCollectionItem, quest.reward_collection_item_id,
         quest.reward_collection_item_id >= 1 ? 1 : 0},
        {RewardItemList::kDragonBall, quest.reward_dragon_ball_id, quest.reward_dragon_ball_id >= 1 ? 1 : 0},
    };
    std::vector<QuestRewardEntry> paid;
    for (const QuestRewardEntry& reward : candidates) {
        if (reward.count >= 1) paid.push_back(reward);
    }
    return paid;
}
