/*
 * Keeps players' message walls as wall_message rows and turns pages of them into reply JSON.
 * Seeding copies sample rows with the numbers they carry, while posting takes its number from the
 * store's sequence. Posting and deleting both end by writing the wall's newest number into the
 * owner's town values, so the number a login shows follows the table. The greeting lives apart, in
 * the account row.
 */
#include "WallStore.h"

#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kWallSeededMark = "SEEDED_WALL";
// The wall's newest number as the login reports it (the mailbox's new-message balloon).
constexpr const char* kLastNoValue = "MESSAGE_WALL_LAST_NO";
// The members of a row that are the writer's as shown when the message was written.
constexpr const char* kWriterMembers[] = {"TOWN_LEVEL", "TANDREL_INFO", "MASTER_DRAGON"};

// MAX over no rows is NULL, so COALESCE makes an empty wall read as 0 and its first post asks for
// number 1.
int64_t HighestNo(GameStore& store, int64_t owner) {
    StoreStatement read =
        store.Query("SELECT COALESCE(MAX(message_no), 0) FROM wall_message WHERE account_no = ?1");
    return read.Bind(1, owner).Step() ? read.Int(0) : 0;
}
}  // namespace

void WallStore::SeedWall(int64_t owner, int64_t now) {
    // The mark decides, not the row count: a wall whose owner deleted all its messages stays
    // empty.
    if (!town_.Exists(owner) || town_.Value(owner, kWallSeededMark, 0) != 0) return;
    town_.SetValue(owner, kWallSeededMark, 1);
    const Json listed = ParseJson(ReadFile(root_ + "/replies/msgwall_list.json"));
    const cJSON* data = cJSON_GetObjectItemCaseSensitive(listed.get(), "D");
    SetGreeting(owner, JsonText(data, "TODAY_MESSAGE"));
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(data, "LIST")) {
        // Copies are added because the sample's tree still owns the originals and frees them
        // itself.
        Json shown(cJSON_CreateObject());
        for (const char* member : kWriterMembers) {
            if (const cJSON* item = cJSON_GetObjectItemCaseSensitive(row, member))
                cJSON_AddItemToObject(shown.get(), member, cJSON_Duplicate(item, 1));
        }
        // OR IGNORE skips a row that breaks a table constraint and lets the remaining rows go in.
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO wall_message (account_no, message_no, from_account_no, text, written, "
            "secret, extra) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
        insert.Bind(1, owner).Bind(2, JsonInt(row, "NO", 0)).Bind(3, JsonInt(row, "ACCOUNT_NO", 0));
        // With `now` 1000000 and an age of 3600 the row is stored as written at 996400; a row
        // without an age counts as written now.
        insert.Bind(4, JsonText(row, "MESSAGE")).Bind(5, now - JsonInt(row, "WRITTEN_AGO", 0));
        insert.Bind(6, JsonText(row, "IS_SECRET") == "Y" ? 1 : 0).Bind(7, PrintJson(shown.get()));
        insert.Run();
    }
}

int WallStore::CountMessages(int64_t owner) {
    StoreStatement read = store_.Query("SELECT COUNT(*) FROM wall_message WHERE account_no = ?1");
    return read.Bind(1, owner).Step() ? static_cast<int>(read.Int(0)) : 0;
}

// The caller owns the returned list. `first` 20 with `rows` 10 skips the 20 newest and gives the
// next 10; SQLite reads a negative limit as no limit.
cJSON* WallStore::Rows(int64_t owner, int first, int rows) {
    cJSON* list = cJSON_CreateArray();
    StoreStatement read = store_.Query(
        "SELECT message_no, from_account_no, text, written, secret, extra FROM wall_message WHERE account_no "
        "= ?1 "
        "ORDER BY message_no DESC LIMIT ?2 OFFSET ?3");
    read.Bind(1, owner).Bind(2, rows).Bind(3, first);
    while (read.Step()) {
        cJSON* row = cJSON_CreateObject();
        cJSON_AddNumberToObject(row, "NO", static_cast<double>(read.Int(0)));
        cJSON_AddNumberToObject(row, "ACCOUNT_NO", static_cast<double>(read.Int(1)));
        cJSON_AddStringToObject(row, "IS_SECRET", read.Int(4) != 0 ? "Y" : "N");
        cJSON_AddStringToObject(row, "MESSAGE", read.Text(2).c_str());
        cJSON_AddNumberToObject(row, "TIMESTAMP", static_cast<double>(read.Int(3)));
        Json shown = ParseJson(read.Text(5));
        cJSON* item = nullptr;
        // The stored members must not reuse a name set above, since cJSON would add a second
        // member beside the first.
        cJSON_ArrayForEach(item, shown.get())
            cJSON_AddItemToObject(row, item->string, cJSON_Duplicate(item, 1));
        cJSON_AddItemToArray(list, row);
    }
    return list;
}

int64_t WallStore::Post(int64_t owner, int64_t writer, const std::string& text, bool secret,
                        const std::string& shown, int64_t when) {
    // Seeded rows never went through the sequence, so it is told one past the highest number
    // present: 13 when the wall reaches 12.
    const int64_t no = store_.NextNumber(owner, "wall_message", HighestNo(store_, owner) + 1);
    StoreStatement insert = store_.Query(
        "INSERT INTO wall_message (account_no, message_no, from_account_no, text, written, secret, extra) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.Bind(1, owner).Bind(2, no).Bind(3, writer).Bind(4, text).Bind(5, when).Bind(6, secret ? 1 : 0);
    // A failed insert returns before the newest number is touched.
    if (!insert.Bind(7, shown).Run()) return -1;
    town_.SetValue(owner, kLastNoValue, no);
    return no;
}

bool WallStore::Delete(int64_t owner, int64_t messageNo) {
    {
        StoreStatement remove =
            store_.Query("DELETE FROM wall_message WHERE account_no = ?1 AND message_no = ?2");
        // A delete that matches nothing still runs without error, so only the change count tells a
        // missing message, and it must be read before another write.
        if (!remove.Bind(1, owner).Bind(2, messageNo).Run() || store_.Changes() == 0) return false;
    }
    // The mailbox's newest is the newest message still on the wall.
    town_.SetValue(owner, kLastNoValue, HighestNo(store_, owner));
    return true;
}

std::string WallStore::Greeting(int64_t owner) {
    StoreStatement read = store_.Query("SELECT greeting FROM account WHERE account_no = ?1");
    return read.Bind(1, owner).Step() ? read.Text(0) : "";
}

bool WallStore::SetGreeting(int64_t owner, const std::string& text) {
    StoreStatement update = store_.Query("UPDATE account SET greeting = ?2 WHERE account_no = ?1");
    // SQLite counts a matched row as changed even when the text is the same, so repeating a
    // greeting still returns true.
    return update.Bind(1, owner).Bind(2, text).Run() && store_.Changes() > 0;
}
}  // namespace server
