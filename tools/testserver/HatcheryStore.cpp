/*
 * Keeps the eggs of an account's lairs and the matings that laid them in two tables, joined by the
 * mating's request number on each egg. Values the server works with have columns; the remaining
 * members travel as JSON text in extra, split off when a row is seeded and merged back when a
 * reply is built. Seeding stores eggs before matings, since a mating is linked by updating its
 * eggs. Removing an egg also clears matings left without one, and the lair list reply is put
 * together from both tables.
 */
#include "HatcheryStore.h"

#include <algorithm>

#include "ServerJson.h"

namespace server {
namespace {
// The members of `extra` (a JSON object's text) added to the record.
void AddMembers(cJSON* record, const std::string& extra) {
    // The members are copied because the parsed object frees its own at the end of this function.
    // Nothing checks for a key the record already has, so extra must not repeat a member written
    // from a column.
    Json rest = ParseJson(extra);
    cJSON* item = nullptr;
    cJSON_ArrayForEach(item, rest.get())
        cJSON_AddItemToObject(record, item->string, cJSON_Duplicate(item, 1));
}

// The record without the members the columns hold.
std::string Without(const cJSON* record, std::initializer_list<const char*> columns) {
    // The members are dropped from a copy, so the caller's record stays whole.
    Json copy(cJSON_Duplicate(record, 1));
    for (const char* column : columns) cJSON_DeleteItemFromObjectCaseSensitive(copy.get(), column);
    return PrintJson(copy.get());
}
}  // namespace

void HatcheryStore::Seed(int64_t account, const cJSON* sample, int64_t now) {
    int64_t highest = 0;
    const cJSON* lair = nullptr;
    cJSON_ArrayForEach(lair, cJSON_GetObjectItemCaseSensitive(sample, "LAIR_LIST")) {
        const int64_t number = JsonInt64(lair, "LAIR_NO", 0);
        // The number counts even when the row is skipped below, so a later egg is not given the
        // number of a lair the sample names.
        highest = std::max(highest, number);
        // An egg's race and level are read back as ints: checked here.
        const std::optional<int> race = StoredInt(lair, "RACE", 0), level = StoredInt(lair, "LEVEL", 1);
        if (!race || !level) continue;
        // The egg starts without a mating; SeedMatings fills in request_no for the lairs a mating
        // names.
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO lair_egg (account_no, lair_no, request_no, race, level, complete_time, "
            "extra) "
            "VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6)");
        insert.Bind(1, account).Bind(2, number).Bind(3, *race).Bind(4, *level);
        // With now at 1000 and HATCH_IN 60 the egg is ready at 1060; without HATCH_IN it is ready
        // at once.
        insert.Bind(5, now + JsonInt64(lair, "HATCH_IN", 0));
        insert.Bind(6, Without(lair, {"LAIR_NO", "HATCH_IN", "COMPLETE_TIME", "RACE", "LEVEL"})).Run();
    }
    // Called to move the sequence past the seeded lairs, with the number it returns left unused:
    // AddEgg draws from the same sequence without giving a floor.
    store_.NextNumber(account, "lair", highest + 1);
    SeedMatings(account, cJSON_GetObjectItemCaseSensitive(sample, "MATING_LIST"));
}

void HatcheryStore::SeedMatings(int64_t account, const cJSON* list) {
    int64_t highest = 0;
    const cJSON* mating = nullptr;
    cJSON_ArrayForEach(mating, list) {
        const int64_t number = JsonInt64(mating, "REQUEST_NO", 0);
        highest = std::max(highest, number);
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO mating (account_no, request_no, dragon_no, to_account_no, to_dragon_no, "
            "extra) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        insert.Bind(1, account).Bind(2, number).Bind(3, JsonInt64(mating, "DRAGON_NO", 0));
        insert.Bind(4, JsonInt64(mating, "TO_ACCOUNT_NO", 0)).Bind(5, JsonInt64(mating, "TO_DRAGON_NO", 0));
        // The lair keys and TO_TOWN_NO are left out as well, although they have no column here:
        // PutMatings writes them anew from the linked eggs and the partner's account number.
        insert
            .Bind(6, Without(mating, {"REQUEST_NO", "LAIR_NO", "LAIR2_NO", "DRAGON_NO", "TO_ACCOUNT_NO",
                                      "TO_TOWN_NO", "TO_DRAGON_NO"}))
            .Run();
        // Its lairs, in the order the row names them.
        const char* keys[] = {"LAIR_NO", "LAIR2_NO"};
        for (const char* key : keys) {
            // A mating may name one lair or two; a key that is missing or not a number links
            // nothing.
            if (!cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(mating, key))) continue;
            store_.Query("UPDATE lair_egg SET request_no = ?3 WHERE account_no = ?1 AND lair_no = ?2")
                .Bind(1, account)
                .Bind(2, JsonInt64(mating, key, 0))
                .Bind(3, number)
                .Run();
        }
    }
    store_.NextNumber(account, "mating", highest + 1);
}

std::optional<HatcheryStore::Egg> HatcheryStore::FindEgg(int64_t account, int64_t lairNo) {
    StoreStatement read = store_.Query(
        "SELECT race, level, complete_time, extra FROM lair_egg WHERE account_no = ?1 AND lair_no = ?2");
    if (!read.Bind(1, account).Bind(2, lairNo).Step()) return std::nullopt;
    return Egg{lairNo, static_cast<int>(read.Int(0)), static_cast<int>(read.Int(1)), read.Int(2),
               read.Text(3)};
}

int HatcheryStore::CountEggs(int64_t account) {
    StoreStatement read = store_.Query("SELECT COUNT(*) FROM lair_egg WHERE account_no = ?1");
    return read.Bind(1, account).Step() ? static_cast<int>(read.Int(0)) : 0;
}

// The egg's own lairNo is ignored, since the lair number is drawn here. The mating has to be added
// first, because its number goes into the row.
int64_t HatcheryStore::AddEgg(int64_t account, int64_t requestNo, const Egg& egg) {
    const int64_t number = store_.NextNumber(account, "lair");
    StoreStatement insert = store_.Query(
        "INSERT INTO lair_egg (account_no, lair_no, request_no, race, level, complete_time, extra) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.Bind(1, account).Bind(2, number).Bind(3, requestNo).Bind(4, egg.race).Bind(5, egg.level);
    return insert.Bind(6, egg.completeTime).Bind(7, egg.extra).Run() ? number : -1;
}

bool HatcheryStore::RemoveEgg(int64_t account, int64_t lairNo) {
    StoreStatement remove = store_.Query("DELETE FROM lair_egg WHERE account_no = ?1 AND lair_no = ?2");
    // An empty lair ends the call with false before any mating is touched.
    if (!remove.Bind(1, account).Bind(2, lairNo).Run() || store_.Changes() == 0) return false;
    // If mating 3 laid the eggs in lairs 5 and 6, removing 5 keeps it and removing 6 deletes it.
    // The IS NOT NULL matters: in SQL, NOT IN over a set holding a NULL is never true, so a single
    // egg without a mating would keep every mating in place.
    return store_
        .Query(
            "DELETE FROM mating WHERE account_no = ?1 AND request_no NOT IN "
            "(SELECT request_no FROM lair_egg WHERE account_no = ?1 AND request_no IS NOT NULL)")
        .Bind(1, account)
        .Run();
}

bool HatcheryStore::SetCompleteTime(int64_t account, int64_t lairNo, int64_t when) {
    StoreStatement update =
        store_.Query("UPDATE lair_egg SET complete_time = ?3 WHERE account_no = ?1 AND lair_no = ?2");
    // False also when the lair holds no egg, as the update then changes no row.
    return update.Bind(1, account).Bind(2, lairNo).Bind(3, when).Run() && store_.Changes() > 0;
}

// The mating has no eggs yet, and RemoveEgg deletes every mating of the account without one, so
// its eggs must be added before any egg is removed.
int64_t HatcheryStore::AddMating(int64_t account, int64_t dragonNo, int64_t toAccount, int64_t toDragonNo,
                                 const std::string& extra) {
    const int64_t number = store_.NextNumber(account, "mating");
    StoreStatement insert = store_.Query(
        "INSERT INTO mating (account_no, request_no, dragon_no, to_account_no, to_dragon_no, extra) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    insert.Bind(1, account).Bind(2, number).Bind(3, dragonNo).Bind(4, toAccount).Bind(5, toDragonNo);
    return insert.Bind(6, extra).Run() ? number : -1;
}

void HatcheryStore::PutLairList(int64_t account, cJSON* data, int64_t first) {
    cJSON* lairs = cJSON_AddArrayToObject(data, "LAIR_LIST");
    // The comparison lair_no <> ?2 sorts as 0 for the leading lair and 1 for the others: lairs 3,
    // 5 and 7 with first 7 come out as 7, 3, 5. The default -1 matches no drawn lair number, which
    // leaves plain number order.
    StoreStatement read = store_.Query(
        "SELECT lair_no, race, level, complete_time, extra FROM lair_egg WHERE account_no = ?1 ORDER BY "
        "lair_no <> ?2, lair_no");
    read.Bind(1, account).Bind(2, first);
    int total = 0;
    while (read.Step()) {
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "LAIR_NO", static_cast<double>(read.Int(0)));
        cJSON_AddNumberToObject(row, "COMPLETE_TIME", static_cast<double>(read.Int(3)));
        cJSON_AddNumberToObject(row, "RACE", static_cast<double>(read.Int(1)));
        cJSON_AddNumberToObject(row, "LEVEL", static_cast<double>(read.Int(2)));
        AddMembers(row, read.Text(4));
        cJSON_AddItemToArray(lairs, row);
        ++total;
    }
    cJSON_AddNumberToObject(data, "TOTAL", total);
    PutMatings(account, data);
}

void HatcheryStore::PutMatings(int64_t account, cJSON* data) {
    cJSON* matings = cJSON_AddArrayToObject(data, "MATING_LIST");
    cJSON* towns = cJSON_AddObjectToObject(data, "TOWN");
    // The LEFT JOIN keeps a mating whose partner account is not in the store; its nickname is then
    // NULL and no town entry is made for it.
    StoreStatement read = store_.Query(
        "SELECT m.request_no, m.dragon_no, m.to_account_no, m.to_dragon_no, m.extra, a.nickname FROM mating "
        "m "
        "LEFT JOIN account a ON a.account_no = m.to_account_no WHERE m.account_no = ?1 ORDER BY "
        "m.request_no");
    read.Bind(1, account);
    while (read.Step()) {
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "REQUEST_NO", static_cast<double>(read.Int(0)));
        StoreStatement eggs = store_.Query(
            "SELECT lair_no FROM lair_egg WHERE account_no = ?1 AND request_no = ?2 ORDER BY lair_no");
        eggs.Bind(1, account).Bind(2, read.Int(0));
        // Eggs in lairs 5 and 6 give LAIR_NO 5 and LAIR2_NO 6; a third would be LAIR3_NO. Hatched
        // or dropped eggs are gone from the table, so the keys close up over the eggs that are
        // left.
        for (int k = 1; eggs.Step(); ++k) {
            const std::string key = k == 1 ? "LAIR_NO" : "LAIR" + std::to_string(k) + "_NO";
            cJSON_AddNumberToObject(row, key.c_str(), static_cast<double>(eggs.Int(0)));
        }
        cJSON_AddNumberToObject(row, "DRAGON_NO", static_cast<double>(read.Int(1)));
        cJSON_AddNumberToObject(row, "TO_ACCOUNT_NO", static_cast<double>(read.Int(2)));
        cJSON_AddNumberToObject(row, "TO_TOWN_NO", static_cast<double>(read.Int(2)));
        cJSON_AddNumberToObject(row, "TO_DRAGON_NO", static_cast<double>(read.Int(3)));
        AddMembers(row, read.Text(4));
        cJSON_AddItemToArray(matings, row);
        const std::string town = std::to_string(read.Int(2));
        // Several matings can share a partner, and cJSON would add the same key again, so each
        // town is entered once.
        if (!read.IsNull(5) && !cJSON_HasObjectItem(towns, town.c_str()))
            cJSON_AddStringToObject(cJSON_AddObjectToObject(towns, town.c_str()), "NickName",
                                    read.Text(5).c_str());
    }
}
}  // namespace server
