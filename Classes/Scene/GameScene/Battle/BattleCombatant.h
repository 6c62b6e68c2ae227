#pragma once
// One side of a mission battle: the player's dragon (slot 0) or the enemy (slot 1). The town
// field fills the slots before the battle opens; the battle screens read them and empty them when
// the battle ends.
#include <array>
#include <cstdint>
#include <memory>

class DragonData;

class BattleCombatant {
public:
    explicit BattleCombatant(const DragonData& dragon);
    explicit BattleCombatant(int32_t enemyId);

    int32_t dragonNo = -1;  // -1 for an enemy
    int32_t enemyId = -1;   // -1 for the player's dragon
    int32_t level = 0;
};

enum BattleCombatantSlot : int32_t { kPlayerCombatant = 0, kEnemyCombatant = 1 };

// The two slots; a new combatant put into a filled slot releases the one it replaces.
std::array<std::unique_ptr<BattleCombatant>, 2>& BattleCombatants();
