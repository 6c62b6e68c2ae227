#pragma once
// Rewards raised by the player's active buffs: amount + amount x percent / 100 (integer division),
// the percent of the strongest active buff of the effect type.
#include <cstdint>

// The strongest active buff's percentage of the type; false when none is active.
bool FindBuffPercent(const char* effectType, int64_t& percent);
// An amount raised by the strongest active buff of the type; unchanged with none.
int64_t Buffed(int64_t value, const char* effectType);
