#pragma once
// What a quest pays, as the server grants it, in the order every reward display shows it: town XP,
// gold, rubies, hearts, energy, each field object of the list, each collection item of the list,
// the dragon ball. Only rewards of at least 1 are listed; an id a list names twice is one entry of 2.
#include <cstdint>
#include <vector>

struct QuestMasterRecord;

struct QuestRewardEntry {
    int32_t kind;
    int32_t id;
    int32_t count;
};

std::vector<QuestRewardEntry> QuestRewardsOf(const QuestMasterRecord& quest);
