#pragma once
// Figures the two breeding screens share: the cash that ends a wait, the wait as a clock text, the
// partner's costume text of a mating request and the hatchery's next expansion.
#include <cstdint>
#include <string>

#include "State/DragonData.h"

struct LairExpandMasterRecord;

namespace breeding {

// Whole seconds left until the end, cut to the 32-bit range (an end far away stays far away).
int32_t SecondsLeft(int64_t endMs, int64_t nowMs);
// One cash for every started period of weightSeconds; at least 1; always 1 without a weight.
int32_t CashForWait(int32_t seconds, int32_t weightSeconds);
// "h:mm:ss" of the seconds, hours not wrapped at 24.
std::string WaitText(int32_t seconds);
// The first ten costume parts in decimal, joined by ",".
std::string PartnerCostumeText(const CostumeParts& parts);
// The master_lair_expand row of the step after the town's; null at the last step.
const LairExpandMasterRecord* NextLairExpansion(int32_t townStep);
// "ENABLE_LAIR_UPGRADE" exists and is above 0.
bool LairUpgradeEnabled();
// The currency word of an expansion price: "红宝石" for cash (type 1), "金币" otherwise.
const char* CurrencyWord(int32_t currencyType);
// The expansion offer: the format with the capacity now, the capacity after, the price with
// thousands separators, the currency word and the slots gained.
std::string ExpansionOffer(const std::string& format, int32_t townStep, const LairExpandMasterRecord& next);

// The shop redirects of the breeding popups ("GotoShopGold", "GotoShopEnergy", "GotoShopRuby",
// "GotoShopLair"): the path word and tab go to the shop, which replaces the scene stack. False for
// any other command.
bool OpenShopFor(const std::string& command);

}  // namespace breeding
