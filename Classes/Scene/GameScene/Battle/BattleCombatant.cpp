#include "Scene/GameScene/Battle/BattleCombatant.h"

#include "State/DragonData.h"
#include "State/MasterRows.h"

BattleCombatant::BattleCombatant(const DragonData& dragon)
    : number(dragon.number), level(dragon.level), hp(dragon.level * kHpPerLevel) {}

BattleCombatant::BattleCombatant(int32_t enemyId) : number(enemyId), isEnemy(true) {
    const MissionBattleEnemyMasterRecord* row = FindMasterRow(&DataManager::battleEnemies, enemyId);
    if (row == nullptr) return;
    level = row->level;
    hp = row->hp;
}
