/*
 * Keeps towns in the store's tables and converts them to and from the JSON of the login and visit
 * replies. Seeding splits a sample town into rows: members with a column of their own go there,
 * the rest of a field object or dragon stays as JSON text in "extra", and running cool-downs are
 * moved to the present. The Put methods go the other way, joining columns and "extra" into records
 * that replace the reply's lists. The edits in between are small steps which the desks combine;
 * none opens a transaction, so several writes stand or fall together only under the caller's.
 */
#include "TownStore.h"

#include <algorithm>
#include <climits>
#include <map>

#include "HoldingCaps.h"
#include "ServerJson.h"

namespace server {
namespace {
// The login's single counters the store keeps per account.
constexpr const char* kAccountValues[] = {
    "MAX_DRAGON",       "DRAGON_SLOT_TYPE_GOLD_CNT", "REMAIN_MATING_CNT",
    "ARBEIT_POINT",     "DRAGON_INVENTORY_COUNT",    "LAIR_COUNT",
    "LAIR_EXPAND_STEP", "MESSAGE_WALL_LAST_NO"};
// The first entry of the sample's "T" list and slot 0 of status_slot; TownLevelBook reads the
// level from the same position.
constexpr size_t kLevelSlot = 0;
// The members of a seeded record that end a cool-down, stored in its "extra" text.
// (A production's start, "LAST_HARVEST", moves alike: one the sample starts after its stamp is
// still running when the town is made.)
constexpr std::initializer_list<const char*> kFieldObjectCooldowns = {"SPREAD_LAB_COOLTIME", "LAST_HARVEST"};
constexpr const char* kDragonCooldown = "COOLTIME_MATING";
// The mark of a friend seeded with a town of its own (friend_towns.json): a friend an older server
// made lacks it and still holds the visit sample's town, which every friend then shared.
constexpr const char* kOwnTownMark = "OWN_TOWN_SEEDED";

// The record's members other than the columns', as JSON text; a cool-down end written against the
// fixture's stamp moves with the time it is stored at, keeping its length (ends at or before the
// stamp mean ready and stay).
std::string Extra(const cJSON* record, std::initializer_list<const char*> columns,
                  std::initializer_list<const char*> cooldowns, int64_t written, int64_t now) {
    // Works on a copy, because the sample is read again for other towns. The column members are
    // taken out so that a value has one home: MoveExtra appends this text behind the columns, and
    // a member left in both places would appear twice in the record.
    Json copy(cJSON_Duplicate(record, 1));
    for (const char* column : columns) cJSON_DeleteItemFromObjectCaseSensitive(copy.get(), column);
    for (const char* cooldown : cooldowns) {
        const cJSON* end = cJSON_GetObjectItemCaseSensitive(copy.get(), cooldown);
        // With a stamp of 1000 and a store time of 5000, an end of 1600 becomes 5600, still 600
        // seconds away, while an end of 900 stays 900.
        if (cJSON_IsNumber(end) && end->valuedouble > static_cast<double>(written))
            PutNumber(copy.get(), cooldown, end->valuedouble + static_cast<double>(now - written));
    }
    return PrintJson(copy.get());
}

// A dragon's other members with its parts price: the mating charge and the client's shown price
// both count a hundredth of it, so a dragon written without one is priced 0 (never absent).
std::string PricedDragonExtra(const std::string& extra) {
    // Text that is not a JSON object starts over as an empty one. A numeric price returns the
    // given text untouched; a price of another type is deleted first, since adding a member in
    // cJSON does not replace one of the same name.
    Json members = ParseJson(extra);
    if (!cJSON_IsObject(members.get())) members = Json(cJSON_CreateObject());
    if (cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(members.get(), "PRICE_PARTS"))) return extra;
    cJSON_DeleteItemFromObjectCaseSensitive(members.get(), "PRICE_PARTS");
    cJSON_AddNumberToObject(members.get(), "PRICE_PARTS", 0);
    return PrintJson(members.get());
}

// A record of the columns' numbers.
cJSON* Record(std::initializer_list<std::pair<const char*, int64_t>> numbers) {
    // The caller owns the record. cJSON holds numbers as doubles, so integers are exact up to
    // 2^53.
    cJSON* record = cJSON_CreateObject();
    for (const auto& [key, value] : numbers) cJSON_AddNumberToObject(record, key, static_cast<double>(value));
    return record;
}

// Moves the members of a record's "extra" text behind its columns. The parsed members are linked
// in with their keys as they are (an object's members are a list like an array's), not copied.
void MoveExtra(cJSON* record, const std::string& extra) {
    if (extra.size() <= 2) return;  // "{}": no members
    Json rest = ParseJson(extra);
    if (!cJSON_IsObject(rest.get())) return;
    // Detaching the first child makes its neighbour the first, so the loop ends once the parsed
    // object is empty, and no item ever belongs to two parents.
    while (cJSON* item = rest->child)
        cJSON_AddItemToArray(record, cJSON_DetachItemViaPointer(rest.get(), item));
}

// Takes ownership of the value. The delete does nothing when the key is absent; without it a
// second member of the same name would be added. The key ends up last in the object.
void Replace(cJSON* data, const char* key, cJSON* value) {
    cJSON_DeleteItemFromObjectCaseSensitive(data, key);
    cJSON_AddItemToObject(data, key, value);
}
}  // namespace

bool TownStore::Exists(int64_t account) {
    StoreStatement read = store_.Query("SELECT 1 FROM account WHERE account_no = ?1");
    return read.Bind(1, account).Step();
}

// SeedAccount stores member number 0 as NULL, which SQL's "=" does not match, so asking for member
// 0 does not find the accounts it made without one.
std::optional<int64_t> TownStore::AccountOfMember(int64_t memberNo) {
    StoreStatement read = store_.Query("SELECT account_no FROM account WHERE member_no = ?1");
    if (!read.Bind(1, memberNo).Step()) return std::nullopt;
    return read.Int(0);
}

int64_t TownStore::NewAccountNo() {
    // Friends are seeded under the numbers their list gives them, so the counter can run into a
    // number already in use; the loop steps past those, asking again from the next one up.
    int64_t number = store_.NextNumber(0, "account", kFirstNewAccount);
    while (Exists(number)) number = store_.NextNumber(0, "account", number + 1);
    return number;
}

// Fails when the insert does. A level of 0 or less writes no status slot, and SeedTown depends on
// that: a level slot already stored means the level came with the friend, an absent one means the
// sample's is to be used.
bool TownStore::SeedAccount(int64_t account, int64_t memberNo, const std::string& nickname, int64_t level) {
    StoreStatement insert = store_.Query(
        "INSERT INTO account (account_no, member_no, nickname, created) VALUES (?1, NULLIF(?2, 0), ?3, "
        "strftime('%s','now'))");
    if (!insert.Bind(1, account).Bind(2, memberNo).Bind(3, nickname).Run()) return false;
    if (level > 0) SetStatusSlot(account, kLevelSlot, level);
    return true;
}

bool TownStore::Seed(int64_t account, int64_t memberNo, const std::string& nickname, const cJSON* sample,
                     int64_t written, int64_t now) {
    if (!SeedAccount(account, memberNo, nickname, 0)) return false;
    SeedTown(account, sample, written, now);
    return true;
}

// Fills the tables of an account whose row SeedAccount has already made. The inserts for the lists
// ignore a row whose key is already present, so of two sample entries with one key the first is
// kept.
void TownStore::SeedTown(int64_t account, const cJSON* sample, int64_t written, int64_t now) {
    size_t slot = 0;
    const cJSON* value = nullptr;
    // The slot is counted on even when the level is skipped, so the values after it keep their
    // positions.
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(sample, "T")) {
        // A friend's level was stored with the friend: the sample's stays the sample's own.
        if (!(slot == kLevelSlot && Status(account).size() > kLevelSlot))
            SetStatusSlot(account, slot, static_cast<int64_t>(value->valuedouble));
        ++slot;
    }
    // A counter the sample lacks gets no row, and PutAccountValues later leaves the reply's own
    // value for it.
    for (const char* name : kAccountValues) {
        if (cJSON_IsNumber(cJSON_GetObjectItemCaseSensitive(sample, name)))
            SetValue(account, name, JsonInt64(sample, name, 0));
    }
    SeedOwnMembers(account, sample, cJSON_GetObjectItemCaseSensitive(sample, "DRAGON_IN_INVENTORY"), written,
                   now);
    // Positions record the sample's order, which PutInventory sorts by; AddInventory continues
    // after the highest one.
    int64_t position = 0;
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(sample, "INVEN")) {
        store_
            .Query(
                "INSERT OR IGNORE INTO inventory (account_no, kind, item_id, count, position) "
                "VALUES (?1, ?2, ?3, ?4, ?5)")
            .Bind(1, account)
            .Bind(2, JsonInt64(value, "KIND", 0))
            .Bind(3, JsonInt64(value, "ID", 0))
            .Bind(4, JsonInt64(value, "COUNT", 0))
            .Bind(5, position++)
            .Run();
    }
    // This list is an object with the ball number as key and the count as value. A key that is no
    // whole number is passed over here; SeedProblem is the method that reports it.
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(sample, "DRAGON_BALL")) {
        const std::optional<int64_t> ball = WholeNumber(value->string ? value->string : "");
        if (!ball) continue;
        store_.Query("INSERT OR IGNORE INTO dragon_ball (account_no, ball_id, count) VALUES (?1, ?2, ?3)")
            .Bind(1, account)
            .Bind(2, *ball)
            .Bind(3, static_cast<int64_t>(value->valuedouble))
            .Run();
    }
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(sample, "COLLECTION_ITEMS")) {
        store_.Query("INSERT OR IGNORE INTO collection_item (account_no, item_id, count) VALUES (?1, ?2, ?3)")
            .Bind(1, account)
            .Bind(2, JsonInt64(value, "COLLECTION_ITEM_ID", 0))
            .Bind(3, JsonInt64(value, "CNT", 0))
            .Run();
    }
    // The quest's value is stored as JSON text without being interpreted, and PutSmallLists parses
    // it back under the same key.
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(sample, "QUEST")) {
        const std::optional<int64_t> quest = WholeNumber(value->string ? value->string : "");
        if (!quest) continue;
        store_.Query("INSERT OR IGNORE INTO quest (account_no, quest_id, state) VALUES (?1, ?2, ?3)")
            .Bind(1, account)
            .Bind(2, *quest)
            .Bind(3, PrintJson(value))
            .Run();
    }
}

// Tests keys with the same WholeNumber call by which SeedTown skips members, so a sample can be
// questioned before its entries are dropped silently. Returns the first problem found, or an empty
// text when there is none.
std::string TownStore::SeedProblem(const cJSON* sample) {
    for (const char* list : {"DRAGON_BALL", "QUEST"}) {
        const cJSON* member = nullptr;
        cJSON_ArrayForEach(member, cJSON_GetObjectItemCaseSensitive(sample, list)) {
            if (!WholeNumber(member->string ? member->string : ""))
                return std::string(list) + " keys a member by \"" + (member->string ? member->string : "") +
                       "\", which is no whole number";
        }
    }
    return {};
}

// A null list of stored dragons means the dragon inventory is not to be seeded, which is how
// GiveOwnTown leaves it alone.
void TownStore::SeedOwnMembers(int64_t account, const cJSON* town, const cJSON* storedDragons,
                               int64_t written, int64_t now) {
    // The order matters twice. SeedDragons looks at the dragon numbers on the field objects when
    // it sets the dragon counter, so the objects go first; the researches further down are
    // accepted only for dragons already in the table, so they go last.
    SeedFieldObjects(account, cJSON_GetObjectItemCaseSensitive(town, "FOBJECT"), written, now);
    SeedDragons(account, cJSON_GetObjectItemCaseSensitive(town, "DRAGON"), false, written, now);
    if (storedDragons != nullptr) SeedDragons(account, storedDragons, true, written, now);
    const cJSON* value = nullptr;
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(town, "TILE_GROUP_IDS")) {
        store_.Query("INSERT OR IGNORE INTO tile_group (account_no, group_id) VALUES (?1, ?2)")
            .Bind(1, account)
            .Bind(2, static_cast<int64_t>(value->valuedouble))
            .Run();
    }
    // A research names a dragon of the town: one naming a dragon the town does not hold (the
    // visit sample names dragon 99 beside 71 and 72) is not seeded, as a store's mend drops it.
    cJSON_ArrayForEach(value, cJSON_GetObjectItemCaseSensitive(town, "RESEARCHES")) {
        // The SELECT yields no row when the dragon is missing, so nothing is inserted and no error
        // arises. A dragon in the inventory passes as well, because the test does not look at
        // "stored".
        store_
            .Query(
                "INSERT OR IGNORE INTO research (account_no, fobject_no, dragon_no, research_id, end_date) "
                "SELECT ?1, ?2, ?3, ?4, ?5 WHERE EXISTS "
                "(SELECT 1 FROM dragon WHERE account_no = ?1 AND dragon_no = ?3)")
            .Bind(1, account)
            .Bind(2, JsonInt64(value, "FOBJECT_NO", 0))
            .Bind(3, JsonInt64(value, "DRAGON_NO", 0))
            .Bind(4, JsonInt64(value, "RESEARCH_ID", 0))
            .Bind(5, JsonInt64(value, "END_DATE", 0))
            .Run();
    }
}

void TownStore::SeedFieldObjects(int64_t account, const cJSON* list, int64_t written, int64_t now) {
    int64_t highest = 0;
    const cJSON* object = nullptr;
    cJSON_ArrayForEach(object, list) {
        const int64_t number = JsonInt64(object, "NO", 0);
        // Taken before the class check below, so the number of an entry that is not stored still
        // counts towards the highest and is not handed out to a new object.
        highest = std::max(highest, number);
        // The desks read an object's class as an int: one that is none (past an int's range, a
        // fraction, not a number) is not stored, so no reader ever meets it.
        const std::optional<int> masterId = StoredInt(object, "MASTER_FOBJECT_ID", 0);
        if (!masterId) continue;
        const cJSON* dragon = cJSON_GetObjectItemCaseSensitive(object, "DRAGON_NO");
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO field_object (account_no, object_no, master_id, dragon_no, pos_x, pos_y, "
            "dir, "
            "extra) VALUES (?1, ?2, ?3, NULLIF(?4, -1), ?5, ?6, ?7, ?8)");
        insert.Bind(1, account).Bind(2, number).Bind(3, *masterId);
        // -1 stands for "no dragon" and becomes NULL in the statement; FieldObjectRow then leaves
        // DRAGON_NO out of the record.
        insert.Bind(4, cJSON_IsNumber(dragon) ? static_cast<int64_t>(dragon->valuedouble) : -1);
        insert.Bind(5, JsonInt64(object, "POS_X", 0))
            .Bind(6, JsonInt64(object, "POS_Y", 0))
            .Bind(7, JsonInt64(object, "DIR", 0));
        insert.Bind(8, Extra(object, {"NO", "MASTER_FOBJECT_ID", "DRAGON_NO", "POS_X", "POS_Y", "DIR"},
                             kFieldObjectCooldowns, written, now));
        insert.Run();
    }
    // Called for its effect on the counter: with 40 as the highest number seen, it is moved to
    // start from 41, so AddFieldObject does not draw a seeded number.
    store_.NextNumber(account, "fobject", highest + 1);
}

// Used once for the standing dragons and once for those in the inventory. Both share one number
// space, so a number already taken by a standing dragon is ignored in the second list.
void TownStore::SeedDragons(int64_t account, const cJSON* list, bool stored, int64_t written, int64_t now) {
    int64_t highest = 0;
    const cJSON* dragon = nullptr;
    cJSON_ArrayForEach(dragon, list) {
        const int64_t number = JsonInt64(dragon, "NO", 0);
        highest = std::max(highest, number);
        // The desks read a dragon's race as an int (an egg takes its parent's): checked here.
        const std::optional<int> race = StoredInt(dragon, "RACE", 0);
        if (!race) continue;
        // Extra comes first, since it strips the column members and moves the mating cool-down;
        // the price is then added to what is left.
        const std::string extra =
            PricedDragonExtra(Extra(dragon, {"NO", "NAME", "RACE", "BALL_ID", "IS_MASTER", "LEVEL", "XP"},
                                    {kDragonCooldown}, written, now));
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO dragon (account_no, dragon_no, name, race, ball_id, is_master, level, xp, "
            "stored, "
            "extra) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        insert.Bind(1, account).Bind(2, number).Bind(3, JsonText(dragon, "NAME")).Bind(4, *race);
        insert.Bind(5, JsonInt64(dragon, "BALL_ID", 0))
            .Bind(6, JsonInt64(dragon, "IS_MASTER", 0))
            .Bind(7, JsonInt64(dragon, "LEVEL", 0));
        insert.Bind(8, JsonInt64(dragon, "XP", 0)).Bind(9, stored ? 1 : 0).Bind(10, extra);
        insert.Run();
    }
    // Numbers past every dragon the town ever named (a research may name one no longer standing).
    StoreStatement read = store_.Query(
        "SELECT MAX(n) FROM (SELECT MAX(dragon_no) AS n FROM dragon WHERE account_no = ?1 UNION ALL "
        "SELECT MAX(dragon_no) FROM field_object WHERE account_no = ?1)");
    // An aggregate without GROUP BY returns a row even for an empty table, and the larger of the
    // two numbers is kept, so the result does not fall below what the list itself named.
    if (read.Bind(1, account).Step()) highest = std::max(highest, read.Int(0));
    store_.NextNumber(account, "dragon", highest + 1);
}

// Makes an account with a town for each listed friend that can be named. A friend already in the
// store is not seeded again but may be given its own town, so the list can be applied repeatedly.
void TownStore::SeedFriends(const cJSON* list, const cJSON* names, const cJSON* town, const cJSON* ownTowns,
                            int64_t written, int64_t now) {
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, list) {
        const int64_t friendNo = JsonInt64(entry, "ACCOUNT_NO", 0);
        if (friendNo <= 0) continue;
        const cJSON* ownTown = cJSON_GetObjectItemCaseSensitive(ownTowns, std::to_string(friendNo).c_str());
        if (Exists(friendNo)) {
            GiveOwnTown(friendNo, town, ownTown, written, now);
            continue;
        }
        const cJSON* info = cJSON_GetObjectItemCaseSensitive(entry, "TANDREL_INFO");
        // The friend's entry is asked for the name first, then the separate list keyed by account
        // number. A friend found in neither is left out, as there would be no nickname to store.
        if (info == nullptr) info = cJSON_GetObjectItemCaseSensitive(names, std::to_string(friendNo).c_str());
        if (info == nullptr) continue;
        // The level from the friend list is stored here, ahead of SeedTown, which then keeps it
        // instead of the sample's.
        if (!SeedAccount(friendNo, JsonInt64(info, "MemberNo", 0), JsonText(info, "NickName"),
                         JsonInt64(entry, "TOWN_LEVEL", 0)))
            continue;
        store_.Query("UPDATE account SET platform_id = ?2 WHERE account_no = ?1")
            .Bind(1, friendNo)
            .Bind(2, JsonText(info, "ThirdPartyUserId"))
            .Run();
        // The temporary town lives until the end of this statement, so the raw pointer stays valid
        // for the whole call.
        SeedTown(friendNo, OwnTown(town, ownTown).get(), written, now);
        // Tells GiveOwnTown on a later pass that this town is settled; without the mark its field
        // would be wiped and seeded again, losing what changed since.
        SetValue(friendNo, kOwnTownMark, 1);
    }
}

// Lays the friend's members over a copy of the shared town: one that names just FOBJECT and DRAGON
// replaces those two and keeps the shared rest. A null ownTown gives a plain copy. The members are
// duplicated because Replace takes ownership.
Json TownStore::OwnTown(const cJSON* town, const cJSON* ownTown) {
    Json own(cJSON_Duplicate(town, 1));
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, ownTown) Replace(own.get(), member->string, cJSON_Duplicate(member, 1));
    return own;
}

// Does its work once per friend, guarded by the mark, and waits while there is no town of its own
// to give.
void TownStore::GiveOwnTown(int64_t friendNo, const cJSON* town, const cJSON* ownTown, int64_t written,
                            int64_t now) {
    if (ownTown == nullptr || Value(friendNo, kOwnTownMark) != 0) return;
    // A friend an older server made holds the visit sample's town: its objects, standing dragons,
    // researches and lands become those of its own town (its stored dragons, money and lists stay).
    for (const char* table : {"field_object", "research", "tile_group"})
        store_.Query(std::string("DELETE FROM ") + table + " WHERE account_no = ?1").Bind(1, friendNo).Run();
    // The old rows have to go before the seeding, whose inserts ignore a number already present: a
    // leftover dragon 71 would win over the new town's dragon 71. Stored dragons are spared by the
    // condition.
    store_.Query("DELETE FROM dragon WHERE account_no = ?1 AND stored = 0").Bind(1, friendNo).Run();
    SeedOwnMembers(friendNo, OwnTown(town, ownTown).get(), nullptr, written, now);
    SetValue(friendNo, kOwnTownMark, 1);
}

// Shifts the cool-downs that ended after seededAt by the time passed since. With seededAt 1000 and
// now 1500, an end of 1200 becomes 1700 and one of 900 stays. Nothing here records that the shift
// was made, so a second call with the same seededAt moves the remaining ends again.
void TownStore::MoveSeededCooldowns(int64_t seededAt, int64_t now) {
    if (now <= seededAt) return;
    for (const auto& [table, member] :
         {std::pair{"field_object", "SPREAD_LAB_COOLTIME"}, std::pair{"field_object", "LAST_HARVEST"},
          std::pair{"dragon", kDragonCooldown}}) {
        const std::string path = std::string("$.") + member;
        // A row without the member is untouched: json_extract gives NULL, and NULL is not greater
        // than anything.
        store_
            .Query("UPDATE " + std::string(table) +
                   " SET extra = json_set(extra, ?1, json_extract(extra, ?1) + ?3) "
                   "WHERE json_extract(extra, ?1) > ?2")
            .Bind(1, path)
            .Bind(2, seededAt)
            .Bind(3, now - seededAt)
            .Run();
    }
}

// Overwrites the parts of a visit reply that belong to the visited account and leaves its other
// members as they were. An unknown account changes nothing.
void TownStore::PutVisitedTown(int64_t account, cJSON* data) {
    StoreStatement read = store_.Query(
        "SELECT nickname, COALESCE(member_no, 0), platform_id FROM account WHERE account_no = ?1");
    if (!read.Bind(1, account).Step()) return;
    PutNumber(data, "NO", static_cast<double>(account));
    const std::vector<int> status = Status(account);
    if (!status.empty()) PutNumber(data, "TOWN_LEVEL", status[kLevelSlot]);
    cJSON* names = cJSON_GetObjectItemCaseSensitive(data, "TANDREL_INFO");
    if (!cJSON_IsObject(names)) names = cJSON_AddObjectToObject(data, "TANDREL_INFO");
    const std::string key = std::to_string(account);
    // Removes an entry already listed under this account before the stored one is added, so the
    // key stays single; names of other accounts remain.
    cJSON_DeleteItemFromObjectCaseSensitive(names, key.c_str());
    cJSON* info = cJSON_AddObjectToObject(names, key.c_str());
    cJSON_AddNumberToObject(info, "MemberNo", static_cast<double>(read.Int(1)));
    cJSON_AddStringToObject(info, "NickName", read.Text(0).c_str());
    cJSON_AddStringToObject(info, "ThirdPartyUserId", read.Text(2).c_str());
    PutFieldObjects(account, data);
    PutDragons(account, data);
    // PutSmallLists writes the inventory, balls, collection and quests too, which this reply is
    // not meant to receive from it. They go into a scratch object, two lists are detached from it
    // into the reply, and the rest is deleted with it.
    cJSON* keep = cJSON_CreateObject();
    PutSmallLists(account, keep);
    for (const char* list : {"RESEARCHES", "TILE_GROUP_IDS"})
        Replace(data, list, cJSON_DetachItemFromObjectCaseSensitive(keep, list));
    cJSON_Delete(keep);
}

// Builds a dense list from the stored slots, with 0 for gaps: rows for slots 0 and 3 alone give
// four values, the middle two 0. An account without rows gives an empty list, so callers check the
// size before indexing.
std::vector<int> TownStore::Status(int64_t account) {
    std::vector<int> status;
    StoreStatement read =
        store_.Query("SELECT slot, value FROM status_slot WHERE account_no = ?1 ORDER BY slot");
    read.Bind(1, account);
    while (read.Step()) {
        const size_t slot = static_cast<size_t>(read.Int(0));
        if (slot >= status.size()) status.resize(slot + 1, 0);
        // Clamped on reading as well as on writing, so a row stored above the present cap is shown
        // at the cap, and the cast to int loses nothing.
        status[slot] = static_cast<int>(HeldInSlot(slot, read.Int(1)));
    }
    return status;
}

// Limits a value to the slot's cap, or to the range of a 32-bit int when no caps are set. With a
// cap of 500, 700 becomes 500. Negative values are kept, as the lower bound is INT32_MIN and not
// 0.
int64_t TownStore::HeldInSlot(size_t slot, int64_t value) const {
    const int64_t cap = caps_ ? std::clamp<int64_t>(caps_->Slot(slot), INT32_MIN, INT32_MAX) : INT32_MAX;
    return std::clamp<int64_t>(value, INT32_MIN, cap);
}

void TownStore::SetStatusSlot(int64_t account, size_t slot, int64_t value) {
    store_
        .Query(
            "INSERT INTO status_slot (account_no, slot, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_no, slot) DO UPDATE SET value = excluded.value")
        .Bind(1, account)
        .Bind(2, static_cast<int64_t>(slot))
        .Bind(3, HeldInSlot(slot, value))
        .Run();
}

int64_t TownStore::Value(int64_t account, const std::string& name, int64_t fallback) {
    StoreStatement read = store_.Query("SELECT value FROM account_value WHERE account_no = ?1 AND name = ?2");
    return read.Bind(1, account).Bind(2, name).Step() ? read.Int(0) : fallback;
}

void TownStore::SetValue(int64_t account, const std::string& name, int64_t value) {
    store_
        .Query(
            "INSERT INTO account_value (account_no, name, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_no, name) DO UPDATE SET value = excluded.value")
        .Bind(1, account)
        .Bind(2, name)
        .Bind(3, value)
        .Run();
}

// Returns the new object's number, or -1 when the insert fails. A dragonNo of -1 stores no dragon.
// Unlike the seeding, the insert does not ignore a conflict, so a number already in use counts as
// a failure.
int64_t TownStore::AddFieldObject(int64_t account, int masterId, int64_t dragonNo, int x, int y, int dir,
                                  const std::string& extra) {
    const int64_t number = store_.NextNumber(account, "fobject");
    StoreStatement insert = store_.Query(
        "INSERT INTO field_object (account_no, object_no, master_id, dragon_no, pos_x, pos_y, dir, extra) "
        "VALUES (?1, ?2, ?3, NULLIF(?4, -1), ?5, ?6, ?7, ?8)");
    insert.Bind(1, account)
        .Bind(2, number)
        .Bind(3, masterId)
        .Bind(4, dragonNo)
        .Bind(5, x)
        .Bind(6, y)
        .Bind(7, dir);
    return insert.Bind(8, extra).Run() ? number : -1;
}

// The count includes the object being judged, which is why IsLastLair compares it with 1.
int TownStore::CountFieldObjects(int64_t account, int masterId) {
    StoreStatement read =
        store_.Query("SELECT COUNT(*) FROM field_object WHERE account_no = ?1 AND master_id = ?2");
    return read.Bind(1, account).Bind(2, masterId).Step() ? static_cast<int>(read.Int(0)) : 0;
}

// The new dragon starts with 0 XP; "stored" and "is_master" are not named in the insert and take
// the table's defaults. Returns its number, or -1 when the insert fails.
int64_t TownStore::AddDragon(int64_t account, const std::string& name, int race, int ballId, int level,
                             const std::string& extra) {
    const int64_t number = store_.NextNumber(account, "dragon");
    StoreStatement insert = store_.Query(
        "INSERT INTO dragon (account_no, dragon_no, name, race, ball_id, level, xp, extra) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 0, ?7)");
    insert.Bind(1, account).Bind(2, number).Bind(3, name).Bind(4, race).Bind(5, ballId).Bind(6, level);
    return insert.Bind(7, PricedDragonExtra(extra)).Run() ? number : -1;
}

bool TownStore::RenameDragon(int64_t account, int64_t dragonNo, const std::string& name) {
    {
        // The update alone would succeed without matching a row, so an unknown dragon is caught by
        // reading first. The inner block ends the read statement before the update is made.
        StoreStatement read = store_.Query("SELECT 1 FROM dragon WHERE account_no = ?1 AND dragon_no = ?2");
        if (!read.Bind(1, account).Bind(2, dragonNo).Step()) return false;
    }
    return store_.Query("UPDATE dragon SET name = ?3 WHERE account_no = ?1 AND dragon_no = ?2")
        .Bind(1, account)
        .Bind(2, dragonNo)
        .Bind(3, name)
        .Run();
}

namespace {
// FieldObjectRow reads these columns by index, so their order here and the indexes there must
// change together. The trailing space lets callers append the WHERE clause.
constexpr const char* kFieldObjectColumns =
    "SELECT object_no, master_id, dragon_no, pos_x, pos_y, dir, extra FROM field_object ";
// DragonRow reads these by index in the same way, and PutDragons takes "stored" from index 7 to
// choose the list.
constexpr const char* kDragonColumns =
    "SELECT dragon_no, name, race, ball_id, is_master, level, xp, stored, extra FROM dragon ";
}  // namespace

cJSON* TownStore::FieldObjectRow(const StoreStatement& row) {
    cJSON* record = Record({{"NO", row.Int(0)}, {"MASTER_FOBJECT_ID", row.Int(1)}});
    if (!row.IsNull(2)) cJSON_AddNumberToObject(record, "DRAGON_NO", static_cast<double>(row.Int(2)));
    for (const auto& [key, column] : {std::pair{"POS_X", 3}, {"POS_Y", 4}, {"DIR", 5}})
        cJSON_AddNumberToObject(record, key, static_cast<double>(row.Int(column)));
    MoveExtra(record, row.Text(6));
    return record;
}

// "stored" is not put into the record; the list a dragon is placed in expresses it. The caller
// owns the result.
cJSON* TownStore::DragonRow(const StoreStatement& row) {
    cJSON* record = cJSON_CreateObject();
    cJSON_AddNumberToObject(record, "NO", static_cast<double>(row.Int(0)));
    cJSON_AddStringToObject(record, "NAME", row.Text(1).c_str());
    for (const auto& [key, column] :
         {std::pair{"RACE", 2}, {"BALL_ID", 3}, {"IS_MASTER", 4}, {"LEVEL", 5}, {"XP", 6}})
        cJSON_AddNumberToObject(record, key, static_cast<double>(row.Int(column)));
    MoveExtra(record, row.Text(8));
    return record;
}

// Returns a record the caller must free, usually by wrapping it in Json, or null when the account
// has no such object. DragonRecord works the same way.
cJSON* TownStore::FieldObjectRecord(int64_t account, int64_t objectNo) {
    StoreStatement read =
        store_.Query(std::string(kFieldObjectColumns) + "WHERE account_no = ?1 AND object_no = ?2");
    return read.Bind(1, account).Bind(2, objectNo).Step() ? FieldObjectRow(read) : nullptr;
}

cJSON* TownStore::DragonRecord(int64_t account, int64_t dragonNo) {
    StoreStatement read =
        store_.Query(std::string(kDragonColumns) + "WHERE account_no = ?1 AND dragon_no = ?2");
    return read.Bind(1, account).Bind(2, dragonNo).Step() ? DragonRow(read) : nullptr;
}

int64_t TownStore::BallCount(int64_t account, int ballId) {
    StoreStatement read =
        store_.Query("SELECT count FROM dragon_ball WHERE account_no = ?1 AND ball_id = ?2");
    return read.Bind(1, account).Bind(2, ballId).Step() ? read.Int(0) : 0;
}

// A negative delta spends. With 3 balls, -3 leaves a row with 0, while -5 returns false and writes
// nothing. The count is read first and written back as a whole, so both steps belong in one
// transaction.
bool TownStore::AddBalls(int64_t account, int ballId, int64_t delta) {
    const int64_t count = BallCount(account, ballId) + delta;
    if (count < 0) return false;
    return store_
        .Query(
            "INSERT INTO dragon_ball (account_no, ball_id, count) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (account_no, ball_id) DO UPDATE SET count = excluded.count")
        .Bind(1, account)
        .Bind(2, ballId)
        .Bind(3, count)
        .Run();
}

// Covers the standing dragons and the stored ones alike, in no set order.
std::vector<int64_t> TownStore::DragonNumbers(int64_t account) {
    std::vector<int64_t> numbers;
    StoreStatement read = store_.Query("SELECT dragon_no FROM dragon WHERE account_no = ?1");
    read.Bind(1, account);
    while (read.Step()) numbers.push_back(read.Int(0));
    return numbers;
}

bool TownStore::HoldsDragon(int64_t account, int64_t dragonNo, bool stored) {
    StoreStatement read =
        store_.Query("SELECT 1 FROM dragon WHERE account_no = ?1 AND dragon_no = ?2 AND stored = ?3");
    return read.Bind(1, account).Bind(2, dragonNo).Bind(3, stored ? 1 : 0).Step();
}

// A dragon counts as entered for as long as the kept tournament record names it, even past the end
// date, until a finish replaces the record. The json_valid test keeps text that is not JSON away
// from json_extract, which would fail the statement.
bool TownStore::Away(int64_t account, int64_t dragonNo) {
    StoreStatement read = store_.Query(
        "SELECT 1 FROM research WHERE account_no = ?1 AND dragon_no = ?2 "
        "UNION ALL SELECT 1 FROM tournament WHERE account_no = ?1 AND json_valid(record) "
        "AND json_extract(record, '$.DRAGON_NO') = ?2");
    return read.Bind(1, account).Bind(2, dragonNo).Step();
}

bool TownStore::HoldsDragonAtHome(int64_t account, int64_t dragonNo, bool stored) {
    return HoldsDragon(account, dragonNo, stored) && !Away(account, dragonNo);
}

// Has three outcomes: -1 when the dragon is not the master and nothing needs passing on, the
// heir's number when the title moved, and nullopt when no dragon can take it or a write failed. On
// nullopt the caller must give up the action, since the old title may already be cleared.
std::optional<int64_t> TownStore::PassOnMaster(int64_t account, int64_t dragonNo) {
    const Json dragon(DragonRecord(account, dragonNo));
    if (JsonInt64(dragon.get(), "IS_MASTER", 0) <= 0) return -1;
    // The heir stands at home: a dragon away at research or in the tournament is passed over.
    StoreStatement next = store_.Query(
        "SELECT dragon_no FROM dragon WHERE account_no = ?1 AND stored = 0 AND dragon_no <> ?2 "
        "ORDER BY dragon_no");
    next.Bind(1, account).Bind(2, dragonNo);
    std::optional<int64_t> found;
    // Takes the lowest dragon number that is at home: if master 71 leaves while 72 is at research,
    // 73 inherits.
    while (!found && next.Step()) {
        if (!Away(account, next.Int(0))) found = next.Int(0);
    }
    if (!found) return std::nullopt;
    const int64_t heir = *found;
    if (!SetDragonColumn(account, dragonNo, "is_master", 0) ||
        !SetDragonColumn(account, heir, "is_master", 1))
        return std::nullopt;
    return heir;
}

// The condition "stored >= ?4" serves both uses: bound to 0 it matches standing and stored
// dragons, bound to 1 just the stored ones. A column not in the map is refused.
bool TownStore::SetDragonColumn(int64_t account, int64_t dragonNo, const char* column, int64_t value,
                                bool storedOnly) {
    // The column is one of the fixed names callers pass; only the values are the request's.
    static const std::map<std::string, std::string> kUpdates = {
        {"ball_id",
         "UPDATE dragon SET ball_id = ?3 WHERE account_no = ?1 AND dragon_no = ?2 AND stored >= ?4"},
        {"is_master",
         "UPDATE dragon SET is_master = ?3 WHERE account_no = ?1 AND dragon_no = ?2 AND stored >= ?4"},
        {"stored", "UPDATE dragon SET stored = ?3 WHERE account_no = ?1 AND dragon_no = ?2 AND stored >= ?4"},
    };
    const auto update = kUpdates.find(column);
    if (update == kUpdates.end()) return false;
    StoreStatement statement = store_.Query(update->second);
    statement.Bind(1, account).Bind(2, dragonNo).Bind(3, value).Bind(4, storedOnly ? 1 : 0);
    // SQLite counts a matched row as changed even if the value was the same, so false means that
    // no such dragon was found or the statement failed.
    return statement.Run() && store_.Changes() > 0;
}

// Writes level and XP as given; working out the growth is up to the caller.
bool TownStore::SetDragonGrowth(int64_t account, int64_t dragonNo, int level, int64_t xp) {
    StoreStatement update =
        store_.Query("UPDATE dragon SET level = ?3, xp = ?4 WHERE account_no = ?1 AND dragon_no = ?2");
    return update.Bind(1, account).Bind(2, dragonNo).Bind(3, level).Bind(4, xp).Run() && store_.Changes() > 0;
}

bool TownStore::RemoveDragon(int64_t account, int64_t dragonNo) {
    StoreStatement remove = store_.Query("DELETE FROM dragon WHERE account_no = ?1 AND dragon_no = ?2");
    // The change count belongs to the latest statement, so it is read before the field is cleared.
    if (!remove.Bind(1, account).Bind(2, dragonNo).Run() || store_.Changes() == 0) return false;
    // The dragon's own spot on the field goes with it.
    return ClearDragonFromField(account, dragonNo);
}

// The dragon's spot is deleted before the other objects forget the dragon. In the reverse order
// the spot's dragon_no would already be NULL and the delete would miss it, leaving an empty spot
// on the field. A dragon with no place on the field is no failure.
bool TownStore::ClearDragonFromField(int64_t account, int64_t dragonNo) {
    return store_
               .Query("DELETE FROM field_object WHERE account_no = ?1 AND dragon_no = ?2 AND master_id = ?3")
               .Bind(1, account)
               .Bind(2, dragonNo)
               .Bind(3, kDragonSpotObject)
               .Run() &&
           store_.Query("UPDATE field_object SET dragon_no = NULL WHERE account_no = ?1 AND dragon_no = ?2")
               .Bind(1, account)
               .Bind(2, dragonNo)
               .Run();
}

bool TownStore::MarkDragon(int64_t account, int64_t dragonNo, const std::string& member, int64_t value) {
    return PutDragonMember(account, dragonNo, member, cJSON_CreateNumber(static_cast<double>(value)));
}

// Sets one member of the dragon's "extra" text, replacing an earlier one. It must not be a member
// that has its own column, such as LEVEL: DragonRow would then list it twice.
bool TownStore::PutDragonMember(int64_t account, int64_t dragonNo, const std::string& member, cJSON* value) {
    // Takes ownership at once, so the value is freed when the dragon is not found.
    Json kept(value);
    std::string extra;
    {
        StoreStatement read =
            store_.Query("SELECT extra FROM dragon WHERE account_no = ?1 AND dragon_no = ?2");
        if (!read.Bind(1, account).Bind(2, dragonNo).Step()) return false;
        extra = read.Text(0);
    }
    Json members = ParseJson(extra);
    // Text that is not an object is replaced by a new one holding just this member.
    if (!cJSON_IsObject(members.get())) members.reset(cJSON_CreateObject());
    cJSON_DeleteItemFromObjectCaseSensitive(members.get(), member.c_str());
    cJSON_AddItemToObject(members.get(), member.c_str(), kept.release());
    return store_.Query("UPDATE dragon SET extra = ?3 WHERE account_no = ?1 AND dragon_no = ?2")
        .Bind(1, account)
        .Bind(2, dragonNo)
        .Bind(3, PrintJson(members.get()))
        .Run();
}

// The condition is pasted into the SQL straight after "?1", so it has to begin with a space and
// AND, and must be fixed text, not something from a request. Ordering by rowid keeps the order in
// which the objects were stored.
void TownStore::PutFieldObjects(int64_t account, cJSON* data, const char* key, const char* condition) {
    cJSON* list = cJSON_CreateArray();
    StoreStatement read = store_.Query(std::string(kFieldObjectColumns) + "WHERE account_no = ?1" +
                                       condition + " ORDER BY rowid");
    read.Bind(1, account);
    while (read.Step()) cJSON_AddItemToArray(list, FieldObjectRow(read));
    Replace(data, key, list);
}

// One pass over the account's dragons fills both lists. Both are replaced even when empty, so no
// dragon of the sample stays in the reply.
void TownStore::PutDragons(int64_t account, cJSON* data) {
    cJSON* standing = cJSON_CreateArray();
    cJSON* stored = cJSON_CreateArray();
    StoreStatement read = store_.Query(std::string(kDragonColumns) + "WHERE account_no = ?1 ORDER BY rowid");
    read.Bind(1, account);
    while (read.Step()) cJSON_AddItemToArray(read.Int(7) != 0 ? stored : standing, DragonRow(read));
    Replace(data, "DRAGON", standing);
    Replace(data, "DRAGON_IN_INVENTORY", stored);
}

int64_t TownStore::InventoryCount(int64_t account, int kind, int itemId) {
    StoreStatement read =
        store_.Query("SELECT count FROM inventory WHERE account_no = ?1 AND kind = ?2 AND item_id = ?3");
    return read.Bind(1, account).Bind(2, kind).Bind(3, itemId).Step() ? read.Int(0) : 0;
}

// Returns false without writing when the count would drop below zero. A new item is placed after
// the last one; a known item keeps its position, even after its count fell to 0 and rises again,
// because the row is not deleted.
bool TownStore::AddInventory(int64_t account, int kind, int itemId, int64_t delta) {
    const int64_t count = InventoryCount(account, kind, itemId) + delta;
    if (count < 0) return false;
    return store_
        .Query(
            "INSERT INTO inventory (account_no, kind, item_id, count, position) VALUES (?1, ?2, ?3, ?4, "
            "(SELECT COALESCE(MAX(position), 0) + 1 FROM inventory WHERE account_no = ?1)) "
            "ON CONFLICT (account_no, kind, item_id) DO UPDATE SET count = excluded.count")
        .Bind(1, account)
        .Bind(2, kind)
        .Bind(3, itemId)
        .Bind(4, count)
        .Run();
}

std::vector<int64_t> TownStore::PurchaseTimes(int64_t account, int shopId) {
    std::vector<int64_t> times;
    StoreStatement read = store_.Query("SELECT bought FROM purchase WHERE account_no = ?1 AND shop_id = ?2");
    read.Bind(1, account).Bind(2, shopId);
    while (read.Step()) times.push_back(read.Int(0));
    return times;
}

void TownStore::AddPurchase(int64_t account, int shopId, int currency, int64_t amount, int64_t when) {
    store_
        .Query(
            "INSERT INTO purchase (account_no, shop_id, currency, amount, bought) VALUES (?1, ?2, ?3, ?4, "
            "?5)")
        .Bind(1, account)
        .Bind(2, shopId)
        .Bind(3, currency)
        .Bind(4, amount)
        .Bind(5, when)
        .Run();
}

// Items used up to 0 still have a row but are not listed.
void TownStore::PutInventory(int64_t account, cJSON* data) {
    cJSON* items = cJSON_CreateArray();
    StoreStatement inventory = store_.Query(
        "SELECT item_id, kind, count FROM inventory WHERE account_no = ?1 AND count > 0 ORDER BY position");
    inventory.Bind(1, account);
    while (inventory.Step()) {
        cJSON_AddItemToArray(
            items,
            Record({{"ID", inventory.Int(0)}, {"KIND", inventory.Int(1)}, {"COUNT", inventory.Int(2)}}));
    }
    Replace(data, "INVEN", items);
}

// Replaces each of these lists even when the account has no rows for it, so the reply does not
// keep the sample's entries. Balls and quests are objects keyed by number, the form SeedTown reads
// them in; the others are arrays.
void TownStore::PutSmallLists(int64_t account, cJSON* data) {
    cJSON* groups = cJSON_CreateArray();
    StoreStatement tiles =
        store_.Query("SELECT group_id FROM tile_group WHERE account_no = ?1 ORDER BY group_id");
    tiles.Bind(1, account);
    while (tiles.Step()) cJSON_AddItemToArray(groups, cJSON_CreateNumber(static_cast<double>(tiles.Int(0))));
    Replace(data, "TILE_GROUP_IDS", groups);
    cJSON* researches = cJSON_CreateArray();
    StoreStatement research = store_.Query(
        "SELECT dragon_no, fobject_no, research_id, end_date FROM research WHERE account_no = ?1 ORDER BY "
        "rowid");
    research.Bind(1, account);
    while (research.Step()) {
        cJSON_AddItemToArray(researches, Record({{"DRAGON_NO", research.Int(0)},
                                                 {"FOBJECT_NO", research.Int(1)},
                                                 {"RESEARCH_ID", research.Int(2)},
                                                 {"END_DATE", research.Int(3)}}));
    }
    Replace(data, "RESEARCHES", researches);
    PutInventory(account, data);
    cJSON* balls = cJSON_CreateObject();
    StoreStatement ball =
        store_.Query("SELECT ball_id, count FROM dragon_ball WHERE account_no = ?1 ORDER BY rowid");
    ball.Bind(1, account);
    while (ball.Step())
        cJSON_AddNumberToObject(balls, std::to_string(ball.Int(0)).c_str(), static_cast<double>(ball.Int(1)));
    Replace(data, "DRAGON_BALL", balls);
    cJSON* collection = cJSON_CreateArray();
    StoreStatement collected =
        store_.Query("SELECT item_id, count FROM collection_item WHERE account_no = ?1 ORDER BY item_id");
    collected.Bind(1, account);
    while (collected.Step()) {
        cJSON_AddItemToArray(collection,
                             Record({{"COLLECTION_ITEM_ID", collected.Int(0)}, {"CNT", collected.Int(1)}}));
    }
    Replace(data, "COLLECTION_ITEMS", collection);
    cJSON* quests = cJSON_CreateObject();
    StoreStatement quest =
        store_.Query("SELECT quest_id, state FROM quest WHERE account_no = ?1 ORDER BY rowid");
    quest.Bind(1, account);
    while (quest.Step()) {
        Json state = ParseJson(quest.Text(1));
        // A state that does not parse is left out instead of adding a null member.
        if (state) cJSON_AddItemToObject(quests, std::to_string(quest.Int(0)).c_str(), state.release());
    }
    Replace(data, "QUEST", quests);
}

// Puts the stored town over a login reply built from the sample. For an unknown account it returns
// before the first change. The status slots are not part of what it writes.
void TownStore::PutTown(int64_t account, cJSON* data) {
    {
        StoreStatement read = store_.Query("SELECT nickname FROM account WHERE account_no = ?1");
        if (!read.Bind(1, account).Step()) return;
        PutNumber(data, "NO", static_cast<double>(account));
        Replace(data, "NICKNAME", cJSON_CreateString(read.Text(0).c_str()));
    }
    PutAccountValues(account, data, kAccountValues);
    PutFieldObjects(account, data);
    PutDragons(account, data);
    PutSmallLists(account, data);
    // The tournament as it was left; an account that never changed it still has the sample's.
    StoreStatement tournament = store_.Query("SELECT record FROM tournament WHERE account_no = ?1");
    // A stored text that is not an object leaves the reply's own tournament in place.
    if (tournament.Bind(1, account).Step()) {
        if (Json record = ParseJson(tournament.Text(0)); cJSON_IsObject(record.get()))
            Replace(data, "TOURNAMENT", record.release());
    }
}

void TownStore::PutAccountValues(int64_t account, cJSON* data, std::span<const char* const> names) {
    // One read of the account's counters; they are put in the order of `names`.
    std::map<std::string, int64_t> values;
    {
        StoreStatement read = store_.Query("SELECT name, value FROM account_value WHERE account_no = ?1");
        read.Bind(1, account);
        while (read.Step()) values.emplace(read.Text(0), read.Int(1));
    }
    // A name without a stored value is passed over, so the reply keeps whatever it already had
    // under it.
    for (const char* name : names) {
        if (const auto value = values.find(name); value != values.end())
            PutNumber(data, name, static_cast<double>(value->second));
    }
}

// Refreshes a smaller part of the town than PutTown: the dragons, the buildings with a waiting
// helper and two counters.
void TownStore::PutResumedTown(int64_t account, cJSON* data) {
    PutDragons(account, data);
    // The buildings a friend's help waits at until the owner collects it.
    PutFieldObjects(account, data, "FOBJECT_FOR_ARBEIT",
                    " AND json_valid(extra) AND COALESCE(json_extract(extra, '$.ARBEIT_ACCOUNT_NO'), 0) > 0");
    static constexpr const char* kResumedValues[] = {"MESSAGE_WALL_LAST_NO", "DRAGON_INVENTORY_COUNT"};
    PutAccountValues(account, data, kResumedValues);
}
}  // namespace server
