/*
 * Keeps an account's gifts as rows of one table, with a box column telling presents from friend
 * gifts. Seeding comes first and runs once per account, turning the sample's list rows into gift
 * rows; after that paging, lookup, taking and deleting work on the table alone. Reads share one
 * column list and one row reader, and the changing calls report through the count of changed rows
 * whether the gift was there. New gifts take their number from the account's sequence, across both
 * boxes.
 */
#include "GiftStore.h"

#include <cstdint>

#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kGiftsSeededMark = "SEEDED_GIFTS";
// GiftRow reads these columns by position, so a change of their order here must be made there too.
// Each query appends its own WHERE.
constexpr const char* kGiftColumns =
    "SELECT gift_no, from_account_no, kind, item_id, count, sent, accepted, extra FROM gift ";

GiftStore::Gift GiftRow(const StoreStatement& row) {
    GiftStore::Gift gift;
    gift.no = row.Int(0);
    gift.from = row.Int(1);
    gift.kind = static_cast<int>(row.Int(2));
    gift.itemId = static_cast<int>(row.Int(3));
    gift.count = row.Int(4);
    gift.sent = row.Int(5);
    gift.accepted = row.Int(6) != 0;
    gift.extra = row.Text(7);
    return gift;
}
}  // namespace

void GiftStore::SeedGifts(int64_t account, int64_t now) {
    // The mark, not an empty table, tells that seeding is done: an account that deleted all its
    // gifts does not get them back.
    if (!town_.Exists(account) || town_.Value(account, kGiftsSeededMark, 0) != 0) return;
    town_.SetValue(account, kGiftsSeededMark, 1);
    SeedBox(account, kPresents, "inven_present_list.json", "PRESENTS", now);
    SeedBox(account, kFriendGifts, "inven_kakao_list.json", "KAKAO_INVENTORY", now);
}

void GiftStore::SeedBox(int64_t account, Box box, const char* file, const char* key, int64_t now) {
    const Json listed = ParseJson(ReadFile(root_ + "/replies/" + file));
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(
        row, cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "D"), key)) {
        const int64_t no = JsonInt(row, "NO", 0);
        // A row without a positive number is left out, because GiftsAfter takes a cursor of 0 or
        // less as the start of the list and could not page on from such a gift.
        if (no <= 0) continue;
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(row, "REWARD_DATA");
        Json extra(cJSON_CreateObject());
        for (const char* member : {"MESSAGE", "REWARD_TYPE", "FROM_TANDREL_INFO"}) {
            if (const cJSON* item = cJSON_GetObjectItemCaseSensitive(row, member))
                cJSON_AddItemToObject(extra.get(), member, cJSON_Duplicate(item, 1));
        }
        // An item's reward fits the kind, item_id and count columns; only a dragon needs its whole
        // description kept in the extra members.
        if (JsonInt(row, "REWARD_TYPE") == kDragonReward && reward != nullptr)
            cJSON_AddItemToObject(extra.get(), "REWARD_DATA", cJSON_Duplicate(reward, 1));
        StoreStatement insert = store_.Query(
            "INSERT OR IGNORE INTO gift (account_no, gift_no, from_account_no, kind, item_id, count, sent, "
            "box, "
            "accepted, extra) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        insert.Bind(1, account).Bind(2, no).Bind(3, JsonInt(row, "FROM_ACCOUNT_NO", 0));
        insert.Bind(4, JsonInt(reward, "OBJECT_KIND", 0)).Bind(5, JsonInt(reward, "REF_ID", 0));
        // The sample gives ages, the table arrival times: with now at 10000 and RECEIVED_AGO 3600
        // the gift is stored as sent at 6400. A row without an age arrives now.
        insert.Bind(6, JsonInt(reward, "CNT", 0)).Bind(7, now - JsonInt(row, "RECEIVED_AGO", 0)).Bind(8, box);
        insert.Bind(9, JsonText(row, "IS_ACCEPT") == "Y" ? 1 : 0).Bind(10, PrintJson(extra.get()));
        insert.Run();
    }
}

std::vector<GiftStore::Gift> GiftStore::GiftsAfter(int64_t account, Box box, int64_t cursor, int rows) {
    std::vector<Gift> gifts;
    // The box reads newest first; a page goes on after the gift the client last holds. A cursor the
    // box no longer holds ends the list rather than starting it again.
    int64_t cursorSent = INT64_MAX;
    if (cursor > 0) {
        const std::optional<Gift> last = FindGift(account, box, cursor);
        if (!last) return gifts;
        cursorSent = last->sent;
    } else {
        // With both bounds at the largest value a first page has no lower starting point to pass,
        // so the same query serves it.
        cursor = INT64_MAX;
    }
    // Numbers need not follow arrival, so the time is compared first and the number only breaks
    // ties. With gift 5 and gift 4 sent at 100 and gift 7 at 90, cursor 5 gives 4, then 7;
    // comparing numbers alone would lose 7.
    StoreStatement read = store_.Query(std::string(kGiftColumns) +
                                       "WHERE account_no = ?1 AND box = ?2 AND (sent < ?3 OR (sent = ?3 AND "
                                       "gift_no < ?4)) ORDER BY sent DESC, gift_no DESC LIMIT ?5");
    read.Bind(1, account).Bind(2, box).Bind(3, cursorSent).Bind(4, cursor).Bind(5, rows);
    while (read.Step()) gifts.push_back(GiftRow(read));
    return gifts;
}

std::optional<GiftStore::Gift> GiftStore::FindGift(int64_t account, Box box, int64_t no) {
    StoreStatement read =
        store_.Query(std::string(kGiftColumns) + "WHERE account_no = ?1 AND box = ?2 AND gift_no = ?3");
    if (!read.Bind(1, account).Bind(2, box).Bind(3, no).Step()) return std::nullopt;
    return GiftRow(read);
}

bool GiftStore::MarkAccepted(int64_t account, int64_t no) {
    // The accepted = 0 condition makes taking a gift a one-time step: a second call matches no
    // row, changes nothing and returns false.
    StoreStatement update =
        store_.Query("UPDATE gift SET accepted = 1 WHERE account_no = ?1 AND gift_no = ?2 AND accepted = 0");
    return update.Bind(1, account).Bind(2, no).Run() && store_.Changes() > 0;
}

bool GiftStore::HoldsUntakenPresent(int64_t account) {
    StoreStatement read =
        store_.Query("SELECT 1 FROM gift WHERE account_no = ?1 AND box = ?2 AND accepted = 0 LIMIT 1");
    return read.Bind(1, account).Bind(2, kPresents).Step();
}

bool GiftStore::RemoveGift(int64_t account, Box box, int64_t no) {
    StoreStatement remove =
        store_.Query("DELETE FROM gift WHERE account_no = ?1 AND box = ?2 AND gift_no = ?3");
    // A DELETE that matches no row still runs without error, so the change count decides whether
    // the box held the gift.
    return remove.Bind(1, account).Bind(2, box).Bind(3, no).Run() && store_.Changes() > 0;
}

int64_t GiftStore::AddGift(int64_t account, Box box, const Gift& gift) {
    // Numbers go on past every gift the box holds (seeded ones too) and are never given twice.
    int64_t floor = 1;
    {
        // The highest number is sought over both boxes: with present 12 and friend gift 9 the
        // floor is 13, and an account without gifts starts at 1.
        StoreStatement read =
            store_.Query("SELECT COALESCE(MAX(gift_no), 0) + 1 FROM gift WHERE account_no = ?1");
        if (read.Bind(1, account).Step()) floor = read.Int(0);
    }
    const int64_t no = store_.NextNumber(account, "gift", floor);
    // The row is stored under the number just drawn and as untaken; the number and accepted flag
    // of the gift passed in are not used.
    StoreStatement insert = store_.Query(
        "INSERT INTO gift (account_no, gift_no, from_account_no, kind, item_id, count, sent, box, accepted, "
        "extra) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, 0, ?9)");
    insert.Bind(1, account).Bind(2, no).Bind(3, gift.from).Bind(4, gift.kind).Bind(5, gift.itemId);
    insert.Bind(6, gift.count).Bind(7, gift.sent).Bind(8, box).Bind(9, gift.extra);
    return insert.Run() ? no : -1;
}
}  // namespace server
