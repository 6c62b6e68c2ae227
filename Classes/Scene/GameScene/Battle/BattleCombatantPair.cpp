#include "Scene/GameScene/Battle/BattleCombatantPair.h"

BattleCombatantPair& BattleCombatantPair::Get() {
    static BattleCombatantPair pair;
    return pair;
}

void BattleCombatantPair::Set(int slot, std::unique_ptr<BattleCombatant> combatant) {
    if (slot != kPlayerSlot && slot != kEnemySlot) return;
    slots_[slot] = std::move(combatant);
}

void BattleCombatantPair::Clear() {
    for (auto& slot : slots_) slot.reset();
}
