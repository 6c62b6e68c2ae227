#pragma once
// The game server's inventory requests, applied to the account's inventory in the store:
// inven/use {"i","a1","a2"} takes one usable item out and applies its own effect (a keyed treasure
// box takes its key as well, and a key its box), inven/place
// {"i","x","y","d"} takes one stored building out and sets it on the field with a new number.
// An item the inventory does not hold is refused (-1), a building that does not fit where it is
// asked (FieldOccupancy: a taken cell, locked land, off the grid, a direction other than 0 or 1) is
// refused (-5, "no room here" to the client); either changes nothing.
#include <string>

#include "AccountLedger.h"
#include "FieldOccupancy.h"
#include "GameDesk.h"
#include "ItemEffects.h"
#include "ShopPriceBook.h"
#include "TownStore.h"

namespace server {
class InventoryDesk : public GameDesk {
public:
    InventoryDesk(const std::string& root, AccountLedger& ledger, TownStore& town, ItemEffects::Boxes boxes)
        : ledger_(ledger), town_(town), book_(root), effects_(book_, ledger, town, boxes), occupancy_(root) {}

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    std::string Use(int account, const cJSON* request);
    std::string Place(int account, const cJSON* request);

    AccountLedger& ledger_;
    TownStore& town_;
    const ShopPriceBook book_;
    ItemEffects effects_;
    const FieldOccupancy occupancy_;
};
}  // namespace server
