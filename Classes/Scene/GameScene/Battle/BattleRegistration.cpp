#include "Scene/GameScene/Battle/BattleRegistration.h"

#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"

void RegisterBattleFeature(FeatureParts parts) {
    if (!parts.screens) return;
    SceneMissionBattle::Register();
    SceneMissionBattleSetItem::Register();
    SceneMissionBattleResult::Register();
    RegisterBattleReplyHandlers();
}
