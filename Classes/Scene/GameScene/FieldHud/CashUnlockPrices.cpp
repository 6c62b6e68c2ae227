// The cash prices of the field's timer unlocks, read from the game constants' weights.
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"

#include "App/Clock.h"
#include "Data/DataManager.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TimerFinishPrice.h"

std::optional<int32_t> CashUnlockPrices::Research(const DragonData& dragon) {
    // The weight is widened to 64 bits before the multiplication, so a large one cannot overflow.
    // A weight of 60 makes a unit of 60000 ms, and 90000 ms left then cost 2 cash.
    const int64_t unitMs = int64_t{GameStateManager::Get().constants.researchUnlockWeight} * kMsPerSecond;
    return CashToFinishRunningTimer(dragon.researchEndMs - GetServerTimeMs(), unitMs);
}

std::optional<int32_t> CashUnlockPrices::Harvest(const FieldObjectData& record) {
    const HarvestMasterRecord* harvest = FindMasterRow(&DataManager::harvests, record.masterObjectId);
    // Without a master row the cool-down counts as zero, so the wait ends at the last harvest
    // itself.
    const int64_t endMs = record.lastHarvestMs + int64_t{harvest ? harvest->cooltime : 0} * kMsPerSecond;
    const int64_t unitMs = int64_t{GameStateManager::Get().constants.harvestUnlockWeight} * kMsPerSecond;
    return CashToFinishRunningTimer(endMs - GetServerTimeMs(), unitMs);
}

// The laboratory's cool-down and its weight count whole seconds.
std::optional<int32_t> CashUnlockPrices::Transfer(const FieldObjectData& record) {
    // This weight is in minutes: 5 gives 300 seconds per cash, so 301 seconds left cost 2.
    const int64_t unitSeconds = int64_t{GameStateManager::Get().constants.spreadLabUnlockWeight} * 60;
    // Both arguments are in seconds here and in milliseconds above; either works as long as the
    // two share a unit.
    return CashToFinishRunningTimer(record.labCooldownEndSec - GetServerTimeSeconds(), unitSeconds);
}
