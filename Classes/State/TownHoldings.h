#pragma once
// What the own town holds that a paid request can change: its gold, rubies and hearts, and every
// bag (items, dragon balls, collection items). Two of them compared tell what the store gave and
// took between them, as the town counts it: a purse at its cap that the store left at the cap gained
// nothing, whatever the request's table promised.
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

class TownObject;

struct TownHoldings {
    // One change between two holdings: the reward kind (OBJECT_KIND), the currency or item id, and the
    // count gained (below 0: lost, a price paid or an item used).
    struct Change {
        int32_t kind = 0;
        int32_t id = 0;
        int32_t count = 0;
        bool operator==(const Change&) const = default;
    };

    // Gold, rubies and hearts by CURRENCY_TYPE. Energy is left out: it regenerates on its own while a
    // reply is awaited, so a difference in it would not be the request's.
    std::array<int64_t, 3> purses{};
    // Every bag entry by (kind, id).
    std::map<std::pair<int32_t, int32_t>, int64_t> bags;

    static TownHoldings Of(const TownObject& town);
    // What `after` holds beyond `before`, purses first (gold, rubies, hearts), then the bags by kind
    // and id; nothing for what is unchanged. Each count is held within 32 bits.
    static std::vector<Change> Compare(const TownHoldings& before, const TownHoldings& after);
};
