#pragma once
// The premium-currency price of finishing a running timer at once (a research, a harvest, the
// laboratory's cool-down, an egg, a mating rest): one cash per started unit of the remaining time,
// (remaining - 1) / unit + 1, in whatever unit the caller counts both. The units come from the game
// constants' unlock weights, which a constants table may lack (weight 0): such a unit costs 1
// instead of dividing by zero. The test server prices under the same rule (its FinishPrice).
#include <cstdint>
#include <limits>
#include <optional>

inline int32_t CashToFinishTimer(int64_t remainingMs, int64_t unitMs) {
    if (unitMs <= 0) return 1;
    const int64_t price = (remainingMs - 1) / unitMs + 1;
    return price > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : static_cast<int32_t>(price);
}

// The price a request to finish the timer carries, or none once the timer has ended: the rule
// above gives 1 at nothing remaining and 0 or less once the timer is over by a unit, and a price
// the player never agreed to must not go out.
inline std::optional<int32_t> CashToFinishRunningTimer(int64_t remaining, int64_t unit) {
    if (remaining <= 0) return std::nullopt;
    return CashToFinishTimer(remaining, unit);
}
