#pragma once
// The two fighters of the mission battle being prepared or fought: slot 0 the player's dragon,
// slot 1 the enemy. The town field fills them before switching to the battle; the battle screens
// empty them when the battle ends or fails.
#include <array>
#include <memory>

#include "Scene/GameScene/Battle/BattleCombatant.h"

class BattleCombatantPair {
public:
    static constexpr int kPlayerSlot = 0;
    static constexpr int kEnemySlot = 1;

    static BattleCombatantPair& Get();

    BattleCombatant* Player() const { return slots_[kPlayerSlot].get(); }
    BattleCombatant* Enemy() const { return slots_[kEnemySlot].get(); }
    // Replaces the fighter of the slot (the earlier one is deleted).
    void Set(int slot, std::unique_ptr<BattleCombatant> combatant);
    void Clear();

private:
    std::array<std::unique_ptr<BattleCombatant>, 2> slots_;
};
