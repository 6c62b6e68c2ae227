#pragma once
// Figures the two breeding screens share: the wait as a clock text, the
// partner's costume text of a mating request and the shop redirects of their popups.
#include <cstdint>
#include <optional>
#include <string>

#include "State/DragonData.h"

class TownObject;

namespace breeding {

// Whole seconds left until the end, cut to the 32-bit range (an end far away stays far away).
int32_t SecondsLeft(int64_t endMs, int64_t nowMs);
// The rubies that end a mating rest now (MATING_UNLOCK_WEIGHT_MINUTE); 0 for a dragon not resting.
int32_t RestFinishPrice(int64_t restEndMs, int64_t nowMs);
// What ending the rests of the own dragon and its partner (a dragon of the town on show; at home the
// player's own) costs now, as a mating rest's paid finish leaves; none when neither rests any more
// or a dragon is gone.
std::optional<int32_t> PairRestPrice(int32_t ownDragonNo, int32_t partnerDragonNo, bool ownTown);
// The energy a mating costs: one, or what an active "mating_energy_fix" buff fixes it to; a buff of
// 0 or less fixes nothing (the server charges one then).
int32_t MatingEnergy(std::optional<int32_t> fixedByBuff);
// "h:mm:ss" of the seconds, hours not wrapped at 24.
std::string WaitText(int32_t seconds);
// The first ten costume parts in decimal, joined by ",".
std::string PartnerCostumeText(const CostumeParts& parts);
// What keeps a dragon from mating now: away at research or in the tournament (the player's own
// town knows it of its dragons; a visit tells neither), or resting from its last mating.
enum class MatingBar { kNone, kResearch, kTournament, kResting };
// The end of the dragon's rest as the town on show knows it: the own town's record, or for a
// visited town's dragon the end its visit gave (-1 while none).
int64_t MatingRestEnd(const DragonData& dragon, bool ownTown);
// The first bar of the dragon, away before resting; kNone when it may mate now.
MatingBar MatingBarOf(const DragonData& dragon, const TownObject& town, bool ownTown, int64_t nowMs);
// The text that names the bar, for the own dragon or the partner; "" for kNone.
std::string MatingBarText(MatingBar bar, bool partner);
// The shop redirects of the breeding popups ("GotoShopGold", "GotoShopEnergy", "GotoShopRuby",
// "GotoShopLair"): the path word and tab go to the shop, which replaces the scene stack. False for
// any other command.
bool OpenShopFor(const std::string& command);

}  // namespace breeding
