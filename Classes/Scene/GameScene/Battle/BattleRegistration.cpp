#include "Scene/GameScene/Battle/BattleRegistration.h"

#include <memory>
#include <optional>

#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"

namespace {

// The town field picks both fighters and the mission before it switches to the battle.
void RegisterBattleHandoffs() {
    using Fighter = FeatureScreenHandoffs::Battle::Fighter;
    FeatureScreenHandoffs::Battle& battle = FeatureScreenHandoffs::Get().battle;
    battle.putPlayerDragon = [](const DragonData& dragon) {
        BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                       std::make_unique<BattleCombatant>(dragon));
    };
    battle.putEnemy = [](int32_t enemyId) {
        BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot,
                                       std::make_unique<BattleCombatant>(enemyId));
    };
    battle.playerFighter = []() -> std::optional<Fighter> {
        const BattleCombatant* player = BattleCombatantPair::Get().Player();
        if (player == nullptr) return std::nullopt;
        return Fighter{player->number, player->level};
    };
    battle.setMission = [](int32_t mission) { SceneMissionBattle::Get().missionNo = mission; };
}

}  // namespace

void RegisterBattleFeature(FeatureParts parts, const BattleFeatureViews& field) {
    RegisterBattleHandoffs();
    if (!parts.screens) return;
    SceneMissionBattle::Register(field);
    SceneMissionBattleSetItem::Register();
    SceneMissionBattleResult::Register(field);
    RegisterBattleReplyHandlers(field);
}
