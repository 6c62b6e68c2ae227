#include "Scene/GameScene/Battle/BattleCombatant.h"

#include "Data/DataManager.h"
#include "State/DragonData.h"
#include "State/MasterRows.h"

BattleCombatant::BattleCombatant(const DragonData& dragon) : dragonNo(dragon.number), level(dragon.level) {}

BattleCombatant::BattleCombatant(int32_t id) : enemyId(id) {
    if (const MissionBattleEnemyMasterRecord* enemy = FindMasterRow(&DataManager::battleEnemies, id))
        level = enemy->level;
}

std::array<std::unique_ptr<BattleCombatant>, 2>& BattleCombatants() {
    static std::array<std::unique_ptr<BattleCombatant>, 2> slots;
    return slots;
}
