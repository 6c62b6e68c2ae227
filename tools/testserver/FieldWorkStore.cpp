/*
 * Holds the SQL behind the field's actions on objects, researches, tile groups and tree hangs.
 * Every statement takes the account number as its first parameter, and the class keeps nothing but
 * its reference to the store. Reads that find no row answer with nullopt, false, zero or an empty
 * list, while writes answer with a bool. Updates and deletes also look at the store's change
 * count, because a statement that matches no row still runs without an error.
 */
#include "FieldWorkStore.h"

namespace server {
namespace {
// The object of a row read as master_id, pos_x, pos_y, extra from the column `first` on.
FieldWorkStore::Object ObjectAt(StoreStatement& read, int first) {
    FieldWorkStore::Object object{static_cast<int>(read.Int(first)), static_cast<int>(read.Int(first + 1)),
                                  static_cast<int>(read.Int(first + 2)), ParseJson(read.Text(first + 3))};
    // Text that does not parse to an object becomes an empty one, so callers can look up and add
    // members without testing for null first.
    if (!cJSON_IsObject(object.extra.get())) object.extra.reset(cJSON_CreateObject());
    return object;
}
}  // namespace

std::optional<FieldWorkStore::Object> FieldWorkStore::FindObject(int64_t account, int64_t objectNo) {
    StoreStatement read = store_.Query(
        "SELECT master_id, pos_x, pos_y, extra FROM field_object WHERE account_no = ?1 AND object_no = ?2");
    if (!read.Bind(1, account).Bind(2, objectNo).Step()) return std::nullopt;
    return ObjectAt(read, 0);
}

std::vector<std::pair<int64_t, FieldWorkStore::Object>> FieldWorkStore::Objects(int64_t account) {
    std::vector<std::pair<int64_t, Object>> objects;
    StoreStatement read = store_.Query(
        "SELECT object_no, master_id, pos_x, pos_y, extra FROM field_object WHERE account_no = ?1 ORDER BY "
        "object_no");
    // Column 0 holds the object's number here, so ObjectAt reads its four columns from 1 on.
    read.Bind(1, account);
    while (read.Step()) objects.emplace_back(read.Int(0), ObjectAt(read, 1));
    return objects;
}

// Leaves the position alone. The result is false when the account has no object of that number,
// which the change count shows.
bool FieldWorkStore::UpdateObject(int64_t account, int64_t objectNo, int masterId, const cJSON* extra) {
    return store_
               .Query(
                   "UPDATE field_object SET master_id = ?3, extra = ?4 WHERE account_no = ?1 AND object_no = "
                   "?2")
               .Bind(1, account)
               .Bind(2, objectNo)
               .Bind(3, masterId)
               .Bind(4, PrintJson(extra))
               .Run() &&
           store_.Changes() > 0;
}

// Only an object's stored corner is tested, not the rest of its footprint. BETWEEN includes both
// ends, so x0 = x1 selects one column, and a rectangle given with x0 above x1 selects nothing.
std::vector<int64_t> FieldWorkStore::ObjectsWithin(int64_t account, int x0, int y0, int x1, int y1) {
    std::vector<int64_t> numbers;
    StoreStatement read = store_.Query(
        "SELECT object_no FROM field_object WHERE account_no = ?1 AND pos_x BETWEEN ?2 AND ?3 AND pos_y "
        "BETWEEN ?4 "
        "AND ?5 ORDER BY object_no");
    // Both x bounds come before the y bounds, unlike in the parameter list.
    read.Bind(1, account).Bind(2, x0).Bind(3, x1).Bind(4, y0).Bind(5, y1);
    while (read.Step()) numbers.push_back(read.Int(0));
    return numbers;
}

std::optional<FieldWorkStore::Research> FieldWorkStore::ResearchOf(int64_t account, int64_t dragonNo) {
    StoreStatement read = store_.Query(
        "SELECT fobject_no, research_id, end_date FROM research WHERE account_no = ?1 AND dragon_no = ?2");
    if (!read.Bind(1, account).Bind(2, dragonNo).Step()) return std::nullopt;
    return Research{read.Int(0), static_cast<int>(read.Int(1)), read.Int(2)};
}

int FieldWorkStore::ResearchesAt(int64_t account, int64_t buildingNo) {
    StoreStatement read =
        store_.Query("SELECT COUNT(*) FROM research WHERE account_no = ?1 AND fobject_no = ?2");
    // COUNT yields a row even when no research matches, so the 0 here covers only a step that
    // gives no row.
    return read.Bind(1, account).Bind(2, buildingNo).Step() ? static_cast<int>(read.Int(0)) : 0;
}

bool FieldWorkStore::StartResearch(int64_t account, int64_t dragonNo, int64_t buildingNo, int researchId,
                                   int64_t endDate) {
    StoreStatement insert = store_.Query(
        "INSERT INTO research (account_no, fobject_no, dragon_no, research_id, end_date) VALUES (?1, ?2, ?3, "
        "?4, ?5)");
    return insert.Bind(1, account)
        .Bind(2, buildingNo)
        .Bind(3, dragonNo)
        .Bind(4, researchId)
        .Bind(5, endDate)
        .Run();
}

// False when the dragon had no research to end, so a caller can tell a real end from a repeated
// one.
bool FieldWorkStore::EndResearch(int64_t account, int64_t dragonNo) {
    return store_.Query("DELETE FROM research WHERE account_no = ?1 AND dragon_no = ?2")
               .Bind(1, account)
               .Bind(2, dragonNo)
               .Run() &&
           store_.Changes() > 0;
}

bool FieldWorkStore::HasTileGroup(int64_t account, int groupId) {
    StoreStatement read = store_.Query("SELECT 1 FROM tile_group WHERE account_no = ?1 AND group_id = ?2");
    return read.Bind(1, account).Bind(2, groupId).Step();
}

// A group the account already has is ignored and still gives true. A caller that must know whether
// the land is new has to ask HasTileGroup first.
bool FieldWorkStore::AddTileGroup(int64_t account, int groupId) {
    return store_.Query("INSERT OR IGNORE INTO tile_group (account_no, group_id) VALUES (?1, ?2)")
        .Bind(1, account)
        .Bind(2, groupId)
        .Run();
}

bool FieldWorkStore::AddHang(int64_t account, int64_t treeNo, int64_t from, int currency, int64_t amount,
                             const std::string& message, int64_t when) {
    // The number is drawn before the insert and becomes hang_no, by which Hangs sorts to put the
    // newest first. `account` owns the tree, and `from` is the one who hung the money.
    const int64_t number = store_.NextNumber(account, "moneytree_hang");
    StoreStatement insert = store_.Query(
        "INSERT INTO moneytree_hang (account_no, hang_no, fobject_no, from_account_no, currency_type, "
        "amount, "
        "message, hung) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    insert.Bind(1, account).Bind(2, number).Bind(3, treeNo).Bind(4, from).Bind(5, currency).Bind(6, amount);
    return insert.Bind(7, message).Bind(8, when).Run();
}

// The left join keeps a hang whose giver has no account row, with an empty name instead of a null.
// `count` is the limit and `first` the offset: first 20 and count 10 skip the 20 newest and give
// the 21st to the 30th.
std::vector<FieldWorkStore::Hang> FieldWorkStore::Hangs(int64_t account, int64_t first, int64_t count) {
    std::vector<Hang> hangs;
    StoreStatement read = store_.Query(
        "SELECT h.from_account_no, COALESCE(a.nickname, ''), h.message, h.amount FROM moneytree_hang h "
        "LEFT JOIN account a ON a.account_no = h.from_account_no WHERE h.account_no = ?1 "
        "ORDER BY h.hang_no DESC LIMIT ?2 OFFSET ?3");
    read.Bind(1, account).Bind(2, count).Bind(3, first);
    while (read.Step()) hangs.push_back({read.Int(0), read.Text(1), read.Text(2), read.Int(3)});
    return hangs;
}

int64_t FieldWorkStore::HangCount(int64_t account) {
    StoreStatement read = store_.Query("SELECT COUNT(*) FROM moneytree_hang WHERE account_no = ?1");
    return read.Bind(1, account).Step() ? read.Int(0) : 0;
}
}  // namespace server
