/*
 * Answers the store's questions about a town from plain public containers that a test fills in
 * before it asks. Item, ball and collection counts share one lookup, so an id without an entry
 * gives no value rather than 0. Dragons are handed out as copies, so a list already returned does
 * not follow later changes to the town.
 */
#pragma once
// A town whose holdings a test sets directly, for the store's rule queries.
#include <map>
#include <string>

#include "Data/DataTownView.h"
#include "Data/OBJECT_KIND.h"

class FakeTown : public DataTownView {
public:
    int32_t level = 1;
    // The currencies held, by CURRENCY_TYPE code; a code not in the map names no currency.
    std::map<int32_t, int64_t> currencies{
        {CURRENCY_GOLD, 0}, {CURRENCY_CASH, 0}, {CURRENCY_ENERGY, 0}, {CURRENCY_HEART, 0}};
    std::map<int32_t, int32_t> items;
    std::map<int32_t, int32_t> balls;
    // Separate from the counts in balls: a test that needs both the count and the position of a
    // ball fills both.
    std::vector<int32_t> ballList;
    std::map<int32_t, int32_t> collectionItems;
    std::vector<DataDragon> placed;
    std::vector<DataDragon> inventory;
    std::map<std::string, int32_t, std::less<>> constants;

    int32_t Level() const override { return level; }
    // An unknown code gives -1, which keeps it apart from a known currency of which 0 is held.
    int64_t HeldCurrency(int32_t code) override {
        const auto found = currencies.find(code);
        return found == currencies.end() ? -1 : found->second;
    }
    std::optional<int32_t> ItemCount(int32_t id) const override { return Find(items, id); }
    std::optional<int32_t> DragonBallCount(int32_t id) const override { return Find(balls, id); }
    std::optional<int32_t> CollectionItemCount(int32_t id) const override {
        return Find(collectionItems, id);
    }
    std::optional<int32_t> HeldBallIdAt(int32_t position) const override {
        // With two balls listed, positions 0 and 1 answer, while -1 and 2 give no value.
        if (position < 0 || static_cast<size_t>(position) >= ballList.size()) return std::nullopt;
        return ballList[static_cast<size_t>(position)];
    }
    std::vector<DataDragon> PlacedDragons() const override { return placed; }
    std::vector<DataDragon> InventoryDragons() const override { return inventory; }
    int32_t GameConstant(std::string_view key) const override {
        // The map's transparent comparison lets a string_view be looked up without building a
        // string.
        const auto found = constants.find(key);
        return found == constants.end() ? 0 : found->second;
    }

private:
    static std::optional<int32_t> Find(const std::map<int32_t, int32_t>& map, int32_t id) {
        const auto found = map.find(id);
        if (found == map.end()) return std::nullopt;
        return found->second;
    }
};

inline DataDragon MakeDragon(int32_t number, CostumeSlots costume, int32_t race = 0, bool hatchling = false) {
    DataDragon dragon;
    dragon.number = number;
    dragon.costume = costume;
    dragon.race = race;
    dragon.hatchling = hatchling;
    return dragon;
}
