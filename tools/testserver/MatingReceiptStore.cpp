/*
 * Keeps one waiting row per account and dragon in mating_receipt: a new mating adds to the row,
 * and taking the receipt deletes it. Sample receipts go in through the same insert as later ones,
 * guarded by a mark among the town's values, and the login's list is built from the rows alone.
 * SeedOnce therefore has to see the login's data before PutLogin replaces the list in it.
 */
#include "MatingReceiptStore.h"

#include <string>

#include "ServerJson.h"

namespace server {
namespace {
// Set once an account's sample receipts were stored, so a taken one never comes back.
constexpr const char* kReceiptsSeededMark = "RECEIPTS_SEEDED";
constexpr const char* kListKey = "RECEIPTABLE_MATING_DRAGONS";
}  // namespace

void MatingReceiptStore::SeedOnce(int64_t account, const cJSON* data) {
    // Data without the list (a resume reply's) has nothing to seed from and leaves it to the login.
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(data, kListKey);
    if (list == nullptr || !town_.Exists(account) || town_.Value(account, kReceiptsSeededMark) != 0) return;
    // The mark is set before the rows are looked at, so an account for which no row fits is done
    // with seeding too.
    town_.SetValue(account, kReceiptsSeededMark, 1);
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, list) {
        const int64_t dragonNo = JsonInt64(row, "DRAGON_NO", -1);
        if (JsonInt64(row, "RECEIPT_CNT", 0) < 1 || !town_.HoldsDragon(account, dragonNo, false)) continue;
        Add(account, dragonNo, JsonInt64(row, "FROM_ACCOUNT_NO", 0), JsonInt64(row, "EARNED_HEART", 0),
            JsonInt64(row, "EARNED_GOLD", 0), JsonInt64(row, "IS_NPC_REQUEST", 0) > 0);
    }
}

void MatingReceiptStore::PutLogin(int64_t account, cJSON* data) {
    cJSON* list = cJSON_CreateObject();
    StoreStatement read = store_.Query(
        "SELECT dragon_no, from_account_no, receipt_cnt, heart, gold, npc FROM mating_receipt "
        "WHERE account_no = ?1 ORDER BY dragon_no");
    read.Bind(1, account);
    int index = 0;
    while (read.Step()) {
        cJSON* row = cJSON_AddObjectToObject(list, ("r" + std::to_string(++index)).c_str());
        cJSON_AddNumberToObject(row, "DRAGON_NO", static_cast<double>(read.Int(0)));
        cJSON_AddNumberToObject(row, "FROM_ACCOUNT_NO", static_cast<double>(read.Int(1)));
        cJSON_AddNumberToObject(row, "RECEIPT_CNT", static_cast<double>(read.Int(2)));
        cJSON_AddNumberToObject(row, "EARNED_HEART", static_cast<double>(read.Int(3)));
        cJSON_AddNumberToObject(row, "EARNED_GOLD", static_cast<double>(read.Int(4)));
        cJSON_AddNumberToObject(row, "IS_NPC_REQUEST", static_cast<double>(read.Int(5)));
    }
    // cJSON appends a member without looking for one of the same name, so the old list is deleted
    // first; otherwise lookups would go on finding it. With nothing waiting the list is still
    // there, as an empty object.
    cJSON_DeleteItemFromObjectCaseSensitive(data, kListKey);
    cJSON_AddItemToObject(data, kListKey, list);
}

std::optional<MatingReceiptStore::Receipt> MatingReceiptStore::Take(int64_t account, int64_t dragonNo) {
    StoreStatement read =
        store_.Query("SELECT heart, gold FROM mating_receipt WHERE account_no = ?1 AND dragon_no = ?2");
    if (!read.Bind(1, account).Bind(2, dragonNo).Step()) return std::nullopt;
    const Receipt receipt{read.Int(0), read.Int(1)};
    // A failed delete gives nothing back, so a receipt that stays in the store is not handed out
    // as well.
    if (!store_.Query("DELETE FROM mating_receipt WHERE account_no = ?1 AND dragon_no = ?2")
             .Bind(1, account)
             .Bind(2, dragonNo)
             .Run())
        return std::nullopt;
    return receipt;
}

// A second mating before the owner takes the first adds up in the same row: 10 hearts and 5 gold
// followed by 3 and 2 leave a count of 2 with 13 hearts and 7 gold. The giver and the npc flag are
// those of the latest mating.
bool MatingReceiptStore::Add(int64_t account, int64_t dragonNo, int64_t from, int64_t heart, int64_t gold,
                             bool npc) {
    return store_
        .Query(
            "INSERT INTO mating_receipt (account_no, dragon_no, from_account_no, receipt_cnt, heart, gold, "
            "npc) "
            "VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6) ON CONFLICT (account_no, dragon_no) DO UPDATE SET "
            "from_account_no = excluded.from_account_no, receipt_cnt = receipt_cnt + 1, "
            "heart = heart + excluded.heart, gold = gold + excluded.gold, npc = excluded.npc")
        .Bind(1, account)
        .Bind(2, dragonNo)
        .Bind(3, from)
        .Bind(4, heart)
        .Bind(5, gold)
        .Bind(6, npc ? 1 : 0)
        .Run();
}
}  // namespace server
