#pragma once
// Look-ups over the quest tables shared by the quest screens: which quest follows a finished one.
// They read the master tables and never add rows to them.
#include <cstdint>
#include <map>

struct QuestMasterRecord;
struct TownLevelMasterRecord;

class QuestLookup {
public:
    // The quest that the finished quest opens next for the own town: the first quest, in id
    // order, whose prev_quest1_id is the finished quest and whose town-level range holds the level
    // the town will have after the finished quest's town XP; -1 when none.
    static int32_t FindFollowUpQuest(int32_t finishedQuestId);
    // The same over given tables and a town at `level` with `townXp`.
    static int32_t FindFollowUpQuest(int32_t finishedQuestId,
                                     const std::map<int32_t, QuestMasterRecord>& quests,
                                     const std::map<int32_t, TownLevelMasterRecord>& levels, int32_t level,
                                     int64_t townXp);
};
