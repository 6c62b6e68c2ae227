#pragma once
// The open quests' condition counts that other actions move on, in the store with the quests and in
// the action's transaction: "Harvest" counts the harvests of a building class, "HaveItem" the items
// of a class the town receives (bought, or granted as a reward), "Mission" the mission battles
// finished against an enemy and "MissionWinEnemy" those won against it. A count stops at its
// condition's target. The conditions are master_quest.csv's, kept in the store when the server starts.
#include <cstdint>
#include <string>

#include "GameStore.h"

namespace server {
class CsvTable;

class QuestCounter {
public:
    explicit QuestCounter(GameStore& store) : store_(store) {}

    // Moves each open quest of the account with a condition of the type on the subject (a class or
    // an enemy) on by `by`.
    void Count(int64_t account, const std::string& type, int64_t subject, int64_t by = 1);
    // Replaces the stored conditions with the quest table's; the caller holds a transaction.
    void KeepConditions(const CsvTable& quests);

private:
    GameStore& store_;
};
}  // namespace server
