#pragma once
// What using a usable item does to the account's town in the store, wherever the item comes from
// (bought and used at once, or taken from the inventory): the currencies it grants, a package's
// contents, a dragon slot, a dragon's new name or forced hatchling, a treasure box's reward; and the
// "USE_EFFECT" the reply names it with. The caller holds the action's transaction.
#include <cstdint>
#include <map>
#include <string>

#include "AccountLedger.h"
#include "DrawPlan.h"
#include "LairDesk.h"
#include "RewardGrant.h"
#include "ShopPriceBook.h"
#include "TownStore.h"
#include "TreasureBoxBook.h"

struct cJSON;

namespace server {
class ItemEffects {
public:
    // What opens a treasure box: its rewards, the chance that draws one, and the hatchery that
    // takes a dragon reward as an egg.
    struct Boxes {
        const TreasureBoxBook& book;
        DrawPlan& draws;
        LairDesk& lairs;
    };

    ItemEffects(const ShopPriceBook& book, AccountLedger& ledger, TownStore& town, Boxes boxes)
        : book_(book), ledger_(ledger), town_(town), grant_(town.Store(), town, ledger), boxes_(boxes) {}

    // Applies the item's effect (of `type`; the item's own when empty) and puts "USE_EFFECT" into
    // the reply's data; `request` carries "a1" (a dragon number) and "a2" (a name) where the effect
    // needs them. `goldSlot` marks a slot bought with gold. False when it cannot apply, and for an
    // effect it does not know: nothing would be delivered.
    bool Apply(int account, int itemId, std::string type, const cJSON* request, bool goldSlot, cJSON* data);

    // What using the item pays into the purses (currency -> amount), as the shop judges a paid
    // purchase against the caps: its packs' and package's currencies (an energy pack's energy
    // aside, which is sold past the cap) and, for a box it opens by itself, the most any of its rows
    // pays.
    std::map<int, int64_t> CurrencyYield(int itemId) const;

private:
    bool ApplyPackage(int account, int itemId, cJSON* effect);
    bool ApplyToDragon(int account, const std::string& type, const cJSON* request, cJSON* effectData);
    // Opens the box the item opens (a keyed one takes its partner from the inventory too) and pays
    // one reward drawn from its box type into the effect's "DATA" list; false when the box cannot
    // be opened or its reward cannot be paid.
    bool OpenBox(int account, int itemId, const std::string& type, cJSON* effect);

    const ShopPriceBook& book_;
    AccountLedger& ledger_;
    TownStore& town_;
    RewardGrant grant_;
    Boxes boxes_;
};
}  // namespace server
