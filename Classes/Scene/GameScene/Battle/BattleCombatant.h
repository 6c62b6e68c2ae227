#pragma once
// One fighter of a mission battle: the player's dragon or an enemy of the master table. The town
// field reads its number (the dragon number or the enemy id) and its level.
#include <cstdint>

class DragonData;

class BattleCombatant {
public:
    static constexpr int32_t kHpPerLevel = 200;

    // The player's fighter: the dragon's number and level, its hit points from the level.
    explicit BattleCombatant(const DragonData& dragon);
    // An enemy fighter from its master row; an unknown id gives level 0 and no hit points.
    explicit BattleCombatant(int32_t enemyId);

    int32_t number = 0;
    int32_t level = 0;
    int32_t hp = 0;
    bool isEnemy = false;
};
