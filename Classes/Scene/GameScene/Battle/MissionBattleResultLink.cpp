#include "Scene/GameScene/Battle/MissionBattleResultLink.h"

// The start-item popup and the result screen are built beside the battle scene; until they are
// registered nothing listens, and the battle itself does not depend on the answer.
namespace MissionBattleResultLink {

void SetWin(bool /*won*/) {}

void SetMedalHandover(bool /*handover*/) {}

void OnScriptArrived() {}

}  // namespace MissionBattleResultLink
