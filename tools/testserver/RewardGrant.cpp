/*
 * Gives rewards to an account and takes holdings from it, choosing the place by kind. Grant passes
 * bag items on to AddToBag, which limits them to the bag's cap, and sends currencies and town XP
 * to the ledger. Take works on bag items alone and checks Held before it removes any.
 */
#include "RewardGrant.h"

#include "QuestCounter.h"

namespace server {
int64_t RewardGrant::CollectionCount(int account, int itemId) {
    StoreStatement read =
        store_.Query("SELECT count FROM collection_item WHERE account_no = ?1 AND item_id = ?2");
    return read.Bind(1, account).Bind(2, itemId).Step() ? read.Int(0) : 0;
}

// Takes a signed delta and refuses one that would go below zero: 3 held and -5 fails without a
// write. The sum is made here, so the upsert replaces the count instead of adding to it.
bool RewardGrant::AddCollection(int account, int itemId, int64_t delta) {
    const int64_t count = CollectionCount(account, itemId) + delta;
    if (count < 0) return false;
    return store_
        .Query(
            "INSERT INTO collection_item (account_no, item_id, count) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_no, item_id) DO UPDATE SET count = excluded.count")
        .Bind(1, account)
        .Bind(2, itemId)
        .Bind(3, count)
        .Run();
}

int64_t RewardGrant::Held(int account, int kind, int id) {
    switch (kind) {
        case kFieldObjectKind:
        case kUsableItemKind:
            return town_.InventoryCount(account, kind, id);
        case kDragonBallKind:
            return town_.BallCount(account, id);
        case kCollectionItemKind:
            return CollectionCount(account, id);
        default:
            return 0;
    }
}

bool RewardGrant::AddToBag(int account, int kind, int id, int64_t count) {
    if (count < 0) return false;
    // What is kept depends on the amount held and the cap. When nothing fits, kept is 0 and the
    // call still succeeds, so a full bag does not make a reward fail.
    const int64_t kept = HoldingCaps::BagRoom(Held(account, kind, id), count, ledger_.Caps().Bag(kind, id));
    switch (kind) {
        case kFieldObjectKind:
        case kUsableItemKind:
            return kept == 0 || town_.AddInventory(account, kind, id, kept);
        case kDragonBallKind:
            return kept == 0 || town_.AddBalls(account, id, kept);
        case kCollectionItemKind:
            return kept == 0 || AddCollection(account, id, kept);
        default:
            return false;
    }
}

bool RewardGrant::Grant(int account, int kind, int id, int64_t count) {
    if (count < 0) return false;
    switch (kind) {
        case kFieldObjectKind:
        case kUsableItemKind:
            // Counted before the cap is applied: quests move by the full count even if the bag
            // keeps less of it.
            QuestCounter(store_).Count(account, "HaveItem", id, count);
            return AddToBag(account, kind, id, count);
        case kDragonBallKind:
        case kCollectionItemKind:
            return AddToBag(account, kind, id, count);
        case kCurrencyKind:
            if (!AccountLedger::IsCurrency(id)) return false;
            ledger_.Grant(account, id, count);
            return true;
        case kTownXpKind:
            return ledger_.GrantTownXp(account, count);
        default:
            return false;
    }
}

bool RewardGrant::Take(int account, int kind, int id, int64_t count) {
    // Held gives 0 for kinds that are not in the bag, so a positive count of one is refused here
    // and a zero count by the switch. For the others, this check keeps the negative amounts below
    // from going under zero.
    if (count < 0 || Held(account, kind, id) < count) return false;
    switch (kind) {
        case kFieldObjectKind:
        case kUsableItemKind:
            return count == 0 || town_.AddInventory(account, kind, id, -count);
        case kDragonBallKind:
            return count == 0 || town_.AddBalls(account, id, -count);
        case kCollectionItemKind:
            return count == 0 || AddCollection(account, id, -count);
        default:
            return false;
    }
}
}  // namespace server
