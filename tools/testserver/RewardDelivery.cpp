/*
 * Puts a reward into the account's store by its kind, through the ledger, the town store or a
 * direct insert. Dragons take their own path, DeliverDragon, because they need a description
 * rather than an id and a count; Deliver answers false for their kind.
 */
#include "RewardDelivery.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "ServerJson.h"

namespace server {
namespace {
// The ball a new dragon comes in.
constexpr int kStandardBall = 7001;
constexpr int kCostumeParts = 10;
}  // namespace

bool RewardDelivery::Deliver(int64_t account, int kind, int refId, int64_t count) {
    if (count <= 0) return false;
    const int id = refId;
    switch (kind) {
        case kCurrencyKind:
            if (refId < 0 || refId > 3) return false;
            // Spending a negative amount adds it to the balance.
            ledger_.Spend(static_cast<int>(account), refId, -count);
            return true;
        case kFieldObjectKind:
        case kUsableItemKind:
            return town_.AddInventory(account, kind, id, count);
        case kBallKind:
            return town_.AddBalls(account, id, count);
        case kCollectionKind:
            // Adds to what is held: with 3 in the store, a count of 2 leaves 5.
            return store_
                .Query("INSERT INTO collection_item (account_no, item_id, count) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT (account_no, item_id) DO UPDATE SET count = count + excluded.count")
                .Bind(1, account)
                .Bind(2, id)
                .Bind(3, count)
                .Run();
        default:
            return false;
    }
}

int64_t RewardDelivery::DeliverDragon(int64_t account, const cJSON* described) {
    Json extra(cJSON_CreateObject());
    const cJSON* parts = cJSON_GetObjectItemCaseSensitive(described, "COSTUMES");
    // Writes COSTUME01 to COSTUME10 in full; a part that is missing or no number becomes 0, also
    // when there is no "COSTUMES" at all.
    for (int i = 0; i < kCostumeParts; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "COSTUME%02d", i + 1);
        const cJSON* part = cJSON_GetArrayItem(parts, i);
        cJSON_AddNumberToObject(extra.get(), key, cJSON_IsNumber(part) ? part->valuedouble : 0);
    }
    cJSON_AddNumberToObject(extra.get(), "BIRTHDAY", static_cast<double>(std::time(nullptr)));
    // A level of 0 or below is raised to 1.
    const int level = std::max(1, JsonInt(described, "LEVEL", 1));
    const int64_t dragonNo =
        town_.AddDragon(account, "", JsonInt(described, "RACE", 0), kStandardBall, level, PrintJson(extra.get()));
    // The new dragon must also be marked as stored; if either step fails the caller gets -1.
    if (dragonNo < 0 || !town_.SetDragonColumn(account, dragonNo, "stored", 1)) return -1;
    return dragonNo;
}
}  // namespace server
