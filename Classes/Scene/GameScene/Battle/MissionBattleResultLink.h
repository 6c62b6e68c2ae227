#pragma once
// What the battle scene and the mission replies tell the start-item popup and the result screen,
// in one place: the two screens are opened by name and told the outcome through these calls.
#include <cstdint>

namespace MissionBattleResultLink {

constexpr const char* kSceneName = "MissionBattleResult";
constexpr const char* kStartItemScene = "MissionBattleSetItem";

// The result screen shows a win (true) or a loss.
void SetWin(bool won);
// The result screen hands the medal over to the town field when it closes.
void SetMedalHandover(bool handover);
// The start-item popup learns that the script has arrived and starts the fight title.
void OnScriptArrived();

}  // namespace MissionBattleResultLink
