#pragma once
// What using a usable item does to the account's town in the store, wherever the item comes from
// (bought and used at once, or taken from the inventory): the currencies it grants, a package's
// contents, a dragon slot, a dragon's new name or forced hatchling; and the "USE_EFFECT" the
// reply names it with. The caller holds the action's transaction.
#include <string>

#include "AccountLedger.h"
#include "ShopPriceBook.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class ItemEffects {
public:
    ItemEffects(const ShopPriceBook& book, AccountLedger& ledger, TownStore& town)
        : book_(book), ledger_(ledger), town_(town) {}

    // Applies the item's effect (of `type`; the item's own when empty) and puts "USE_EFFECT" into
    // the reply's data; `request` carries "a1" (a dragon number) and "a2" (a name) where the effect
    // needs them. `goldSlot` marks a slot bought with gold. False when it cannot apply.
    bool Apply(int account, int itemId, std::string type, const cJSON* request, bool goldSlot, cJSON* data);

private:
    bool ApplyPackage(int account, int itemId, cJSON* effect);
    bool ApplyToDragon(int account, const std::string& type, const cJSON* request, cJSON* effectData);

    const ShopPriceBook& book_;
    AccountLedger& ledger_;
    TownStore& town_;
};
}  // namespace server
