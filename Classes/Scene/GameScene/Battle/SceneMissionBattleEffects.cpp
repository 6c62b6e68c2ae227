// The battle's short-lived effects as the scene sees them: drops, damage numbers and collect
// bursts are made, stepped, collected and cleared only through these members.
#include "Scene/GameScene/Battle/SceneMissionBattle.h"

void SceneMissionBattle::SpawnDropEffect(int32_t /*turnIndex*/) {}

void SceneMissionBattle::SpawnDamageText(int32_t /*turnIndex*/) {}

void SceneMissionBattle::UpdateDropEffects() {}

void SceneMissionBattle::UpdateDamageTexts() {}

void SceneMissionBattle::UpdateCollectBursts() {}

void SceneMissionBattle::ClearDropEffects() {}

void SceneMissionBattle::ClearDamageTexts() {}

void SceneMissionBattle::ClearCollectBursts() {}

void SceneMissionBattle::ShiftEffectClocks(int64_t /*ms*/) {}

bool SceneMissionBattle::HasDropEffects() const { return false; }

bool SceneMissionBattle::CollectDrop(const std::string& /*widgetName*/) { return false; }
