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
    return FindFollowUpQuest(finishedQuestId, store->quests, store->townLevels, own->level, own->townXp);
}

int32_t QuestLookup::FindFollowUpQuest(int32_t finishedQuestId,
                                       const std::map<int32_t, QuestMasterRecord>& quests,
                                       const std::map<int32_t, TownLevelMasterRecord>& levels, int32_t level,
                                       int64_t townXp) {
    const auto finished = quests.find(finishedQuestId);
    const int64_t gained = finished != quests.end() ? finished->second.reward_town_xp : 0;
    const int32_t projected = ProjectTownLevel(levels, level, townXp + gained);
    for (const auto& [questId, row] : quests) {
        if (row.prev_quest1_id != finishedQuestId) continue;
        if (projected >= row.require_town_level_min && projected <= row.require_town_level_max)
            return questId;
    }
    return -1;
}

int32_t QuestLookup::ProjectTownLevel(const std::map<int32_t, TownLevelMasterRecord>& levels, int32_t level,
                                      int64_t townXp) {
    for (auto row = levels.find(level); row != levels.end() && townXp >= row->second.required_xp;
         row = levels.find(level)) {
        // A row past which the table goes on no further is the top: nothing is left to pass.
        if (std::next(row) == levels.end() || row->second.required_xp <= 0) break;
        townXp -= row->second.required_xp;
        ++level;
    }
    return level;
}
