#include "Scene/GameScene/Battle/MissionBattleResultLink.h"

#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"

// Before start-up (and in tests that register only the battle) the screens may be missing; then
// nothing listens, and the battle itself does not depend on the answer.
namespace MissionBattleResultLink {

void SetWin(bool won) {
    if (SceneMissionBattleResult* result = SceneMissionBattleResult::Find()) result->SetWin(won);
}

void SetMedalHandover(bool handover) {
    if (SceneMissionBattleResult* result = SceneMissionBattleResult::Find())
        result->SetMedalHandover(handover);
}

void OnScriptArrived() {
    if (SceneMissionBattleSetItem* popup = SceneMissionBattleSetItem::Find()) popup->OnMissionStarted();
}

}  // namespace MissionBattleResultLink
