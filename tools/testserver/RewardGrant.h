#pragma once
// Delivers a reward into the account's town in the store, by the object kind the replies name it
// with (1 building into the inventory, 3 dragon ball, 4 collection item, 5 currency, 6 usable item,
// 11 town XP), each within the cap the client's bag and purse keep (HoldingCaps: the part past it
// is not given), and takes the items a completed set uses. The caller holds the action's
// transaction.
#include <cstdint>

#include "AccountLedger.h"
#include "TownStore.h"

namespace server {
class RewardGrant {
public:
    static constexpr int kFieldObjectKind = 1;
    static constexpr int kDragonBallKind = 3;
    static constexpr int kCollectionItemKind = 4;
    static constexpr int kCurrencyKind = 5;
    static constexpr int kUsableItemKind = 6;
    static constexpr int kTownXpKind = 11;
    static constexpr int kDragonKind = 13;
    static constexpr int kNoRewardKind = 98;  // a prize row that gives nothing
    static constexpr size_t kTownXpSlot = 1;

    RewardGrant(GameStore& store, TownStore& town, AccountLedger& ledger)
        : store_(store), town_(town), ledger_(ledger) {}

    // Adds `count` of the reward, what its cap has room for; false for a kind the store does not
    // keep or a negative count.
    bool Grant(int account, int kind, int id, int64_t count);
    // Adds `count` of a bag entry (kind 1, 3, 4 or 6), what its cap has room for; false for another
    // kind or a negative count.
    bool AddToBag(int account, int kind, int id, int64_t count);
    // How many of the item of that kind (1, 3, 4 or 6) the account holds.
    int64_t Held(int account, int kind, int id);
    // Takes `count` of the item; false (and nothing taken) when the account holds fewer.
    bool Take(int account, int kind, int id, int64_t count);
    int64_t CollectionCount(int account, int itemId);

private:
    bool AddCollection(int account, int itemId, int64_t delta);

    GameStore& store_;
    TownStore& town_;
    AccountLedger& ledger_;
};
}  // namespace server
