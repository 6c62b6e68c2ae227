#pragma once
// Figures the two breeding screens share: the cash that ends a wait, the wait as a clock text, the
// partner's costume text of a mating request and the shop redirects of their popups.
#include <cstdint>
#include <string>

#include "State/DragonData.h"

namespace breeding {

// Whole seconds left until the end, cut to the 32-bit range (an end far away stays far away).
int32_t SecondsLeft(int64_t endMs, int64_t nowMs);
// One cash for every started period of weightSeconds; at least 1; always 1 without a weight.
int32_t CashForWait(int32_t seconds, int32_t weightSeconds);
// "h:mm:ss" of the seconds, hours not wrapped at 24.
std::string WaitText(int32_t seconds);
// The first ten costume parts in decimal, joined by ",".
std::string PartnerCostumeText(const CostumeParts& parts);
// The shop redirects of the breeding popups ("GotoShopGold", "GotoShopEnergy", "GotoShopRuby",
// "GotoShopLair"): the path word and tab go to the shop, which replaces the scene stack. False for
// any other command.
bool OpenShopFor(const std::string& command);

}  // namespace breeding
