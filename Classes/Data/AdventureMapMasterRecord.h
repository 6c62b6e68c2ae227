#pragma once
#include <cstdint>
#include <string>

// One adventure map. No table file fills these; the table stays empty.
struct AdventureMapMasterRecord {
    std::string name;
    // goldCost, cashCost, energyCost, heartCost, minDragonLevel, an unread integer, detoxCurrency
    // (0 gold, 1 cash, 2 energy, 3 heart) and detoxPrice, in this order.
    int32_t values[8] = {};

    int32_t goldCost() const { return values[0]; }
    int32_t cashCost() const { return values[1]; }
    int32_t energyCost() const { return values[2]; }
    int32_t heartCost() const { return values[3]; }
    int32_t minDragonLevel() const { return values[4]; }
    int32_t detoxCurrency() const { return values[6]; }
    int32_t detoxPrice() const { return values[7]; }
};
