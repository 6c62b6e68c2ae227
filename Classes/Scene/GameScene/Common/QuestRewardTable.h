#pragma once
// What a quest pays, in the order every reward display shows it: town XP, gold, rubies, hearts,
// energy, the first field object, the first collection item, the dragon ball. Only rewards of at
// least 1 are listed.
#include <cstdint>
#include <vector>

struct QuestMasterRecord;

struct QuestRewardEntry {
    int32_t kind;
    int32_t id;
    int32_t count;
};

std::vector<QuestRewardEntry> QuestRewardsOf(const QuestMasterRecord& quest);
