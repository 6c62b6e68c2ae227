#pragma once
// Delivers a reward given as {OBJECT_KIND, REF_ID, CNT} into an account's store: currencies onto
// the status array, buildings and usable items into the inventory, balls, collection items, and a
// dragon into the dragon storage. Callers hold a StoreTransaction.
#include <cstdint>

#include "AccountLedger.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class RewardDelivery {
public:
    static constexpr int kFieldObjectKind = 1;
    static constexpr int kBallKind = 3;
    static constexpr int kCollectionKind = 4;
    static constexpr int kCurrencyKind = 5;
    static constexpr int kUsableItemKind = 6;
    static constexpr int kDragonKind = 13;

    RewardDelivery(GameStore& store, AccountLedger& ledger, TownStore& town)
        : store_(store), ledger_(ledger), town_(town) {}

    // False when the kind is not one a reward may carry or the count is not positive; nothing is
    // delivered then.
    bool Deliver(int64_t account, int kind, int refId, int64_t count);
    // A dragon described as a gift row's "REWARD_DATA" (RACE, LEVEL, COSTUMES) put into storage;
    // its number or -1.
    int64_t DeliverDragon(int64_t account, const cJSON* described);

private:
    GameStore& store_;
    AccountLedger& ledger_;
    TownStore& town_;
};
}  // namespace server
