#pragma once
// What the store's rule queries read of the player's own town. The player-state subsystem fills it
// in through DataManagerServices; the store never reaches into the town's classes itself, so the
// store stays below the game state that reads it.
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "Data/CostumeSlots.h"

// One dragon of the town as the queries see it.
struct DataDragon {
    int32_t number = 0;
    int32_t level = 0;
    int32_t race = 0;
    bool hatchling = false;
    CostumeSlots costume{};
    int32_t partsGrade = 1;
    int32_t priceParts = 0;
    std::map<int32_t, int32_t> winsByEnemy;
};

class DataTownView {
public:
    virtual ~DataTownView() = default;

    virtual int32_t Level() const = 0;
    // The amount held of a currency by its CURRENCY_TYPE code, energy after regeneration (the town
    // stores the regenerated value back); -1 for a code that names no currency.
    virtual int64_t HeldCurrency(int32_t currencyCode) = 0;
    // Held counts; nothing when the town holds no entry for the id.
    virtual std::optional<int32_t> ItemCount(int32_t itemId) const = 0;
    virtual std::optional<int32_t> DragonBallCount(int32_t ballId) const = 0;
    virtual std::optional<int32_t> CollectionItemCount(int32_t itemId) const = 0;
    // The ball id at a position of the held-ball list; nothing outside the list.
    virtual std::optional<int32_t> HeldBallIdAt(int32_t position) const = 0;
    // Dragons kept in the town, in ascending dragon number, and those of the dragon inventory.
    virtual std::vector<DataDragon> PlacedDragons() const = 0;
    virtual std::vector<DataDragon> InventoryDragons() const = 0;
    // A game constant as the game state holds it (MAX_ITEM_CNT_FIELD_OBJECT, ...).
    virtual int32_t GameConstant(std::string_view key) const = 0;
};
