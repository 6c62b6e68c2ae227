/*
 * Takes a snapshot of a town's purses and bags, and subtracts an earlier snapshot from a later one
 * to list what changed. A snapshot holds plain numbers and no pointers into the town, so it stays
 * as taken while replies alter the town.
 */
#include "State/TownHoldings.h"

#include <algorithm>
#include <limits>

#include "Data/OBJECT_KIND.h"
#include "State/TownObject.h"

namespace {
// Must keep the order in which Of fills the purses, because Compare pairs the two by index.
constexpr std::array<int32_t, 3> kPurseCurrencies = {CURRENCY_GOLD, CURRENCY_CASH, CURRENCY_HEART};

int32_t HeldWithin32Bits(int64_t count) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(count, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
}  // namespace

TownHoldings TownHoldings::Of(const TownObject& town) {
    TownHoldings holdings;
    holdings.purses = {town.gold, town.cash, town.hearts};
    for (const auto& [id, item] : town.items) {
        if (item) holdings.bags[{item->kind, id}] += item->count;
    }
    for (const auto& [id, ball] : town.dragonBalls) {
        if (ball) holdings.bags[{OBJECT_KIND_DRAGON_BALL, id}] += ball->count;
    }
    for (const auto& [id, entry] : town.collectionItems) {
        if (entry) holdings.bags[{OBJECT_KIND_COLLECTION_ITEM, id}] += entry->count;
    }
    return holdings;
}

std::vector<TownHoldings::Change> TownHoldings::Compare(const TownHoldings& before,
                                                        const TownHoldings& after) {
    std::vector<Change> changes;
    for (size_t i = 0; i < kPurseCurrencies.size(); ++i) {
        const int64_t gained = after.purses[i] - before.purses[i];
        if (gained != 0)
            changes.push_back({OBJECT_KIND_CURRENCY, kPurseCurrencies[i], HeldWithin32Bits(gained)});
    }
    std::map<std::pair<int32_t, int32_t>, int64_t> bags = after.bags;
    // An entry missing from the later snapshot starts at 0 here, so a bag of 3 that was used up
    // comes out as -3 instead of being overlooked.
    for (const auto& [entry, count] : before.bags) bags[entry] -= count;
    for (const auto& [entry, gained] : bags) {
        if (gained != 0) changes.push_back({entry.first, entry.second, HeldWithin32Bits(gained)});
    }
    return changes;
}
