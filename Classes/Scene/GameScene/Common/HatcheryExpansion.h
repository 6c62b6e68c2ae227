#pragma once
// The hatchery's size and its next expansion, read by the lair replies, the breeding screens and the
// shop's dragon boxes (which stop while no lair is free): the capacity at an expansion step, the
// step after the town's, whether expansions are on, and the offer's text.
#include <cstdint>
#include <string>

struct LairExpandMasterRecord;

// The hatchery's capacity at an expansion step: the base count and the slots of steps 1 to `step`.
int32_t HatcheryCapacity(int32_t step);

namespace hatchery {

// The master_lair_expand row of the step after the town's; null at the last step.
const LairExpandMasterRecord* NextLairExpansion(int32_t townStep);
// "ENABLE_LAIR_UPGRADE" exists and is above 0.
bool LairUpgradeEnabled();
// The currency word of an expansion price: "红宝石" for cash (type 1), "金币" otherwise.
const char* CurrencyWord(int32_t currencyType);
// The expansion offer: the format with the capacity now, the capacity after, the price with
// thousands separators, the currency word and the slots gained.
std::string ExpansionOffer(const std::string& format, int32_t townStep, const LairExpandMasterRecord& next);

}  // namespace hatchery
