/*
 * Finds the quest that follows a finished one by projecting the town's level past the reward. The
 * short overload gathers the live tables and town, and the long one works on its arguments alone.
 */
#include "Scene/GameScene/Quest/QuestLookup.h"

#include "Data/DataManager.h"
#include "Data/QuestMasterRecord.h"
#include "Data/TownLevelMasterRecord.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

int32_t QuestLookup::FindFollowUpQuest(int32_t finishedQuestId) {
    const DataManager* store = GetDataManager();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (store == nullptr || own == nullptr) return -1;
    // Level and XP must be those from before the reward is credited, as the search adds it itself.
    return FindFollowUpQuest(finishedQuestId, store->quests, store->townLevels, own->level, own->townXp);
}

int32_t QuestLookup::FindFollowUpQuest(int32_t finishedQuestId,
                                       const std::map<int32_t, QuestMasterRecord>& quests,
                                       const std::map<int32_t, TownLevelMasterRecord>& levels, int32_t level,
                                       int64_t townXp) {
    const auto finished = quests.find(finishedQuestId);
    // A finished quest missing from the table adds no XP, but its followers are still searched.
    const int64_t gained = finished != quests.end() ? finished->second.reward_town_xp : 0;
    const int32_t projected = DataManager::TownLevelReached(levels, level, townXp + gained);
    for (const auto& [questId, row] : quests) {
        if (row.prev_quest1_id != finishedQuestId) continue;
        // Both ends count: with 90 XP and a reward of 20, the level is worked out for 110; if that
        // gives 5, a range of 5 to 9 fits and 1 to 4 does not.
        if (projected >= row.require_town_level_min && projected <= row.require_town_level_max)
            return questId;
    }
    return -1;
}
