#include "FriendStore.h"

#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kFriendsSeededMark = "SEEDED_FRIENDS";
// The members of a fixture row that are the player's own and come from the store instead.
constexpr const char* kPlayerMembers[] = {"ACCOUNT_NO", "TOWN_LEVEL", "TANDREL_INFO"};
}  // namespace

void FriendStore::SeedFriends(int64_t account) {
    // A session of no town (signed as nobody, or a test's login of no account) has nothing to seed,
    // and no row to mark it on.
    if (!town_.Exists(account) || town_.Value(account, kFriendsSeededMark, 0) != 0) return;
    town_.SetValue(account, kFriendsSeededMark, 1);
    const Json login = ReadLoginFixture(root_);
    const Json listed = ParseJson(ReadFile(root_ + "/replies/friend_list.json"));
    // The login's rows first: what the sample shows of a friend before its list arrives.
    for (const cJSON* rows :
         {cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(login.get(), "D"), "FRIEND_LIST"),
          cJSON_GetObjectItemCaseSensitive(cJSON_GetObjectItemCaseSensitive(listed.get(), "D"),
                                           "FRIEND_LIST")}) {
        const cJSON* row = nullptr;
        cJSON_ArrayForEach(row, rows) {
            const int64_t other = JsonInt(row, "ACCOUNT_NO", 0);
            if (other <= 0 || other == account || !town_.Exists(other) || IsFriend(account, other)) continue;
            Json extra(cJSON_Duplicate(row, 1));
            for (const char* member : kPlayerMembers)
                cJSON_DeleteItemFromObjectCaseSensitive(extra.get(), member);
            InsertFriend(account, other, PrintJson(extra.get()));
        }
    }
}

void FriendStore::InsertFriend(int64_t account, int64_t other, const std::string& extra) {
    store_.Query("INSERT OR IGNORE INTO friend (account_no, friend_no, extra) VALUES (?1, ?2, ?3)")
        .Bind(1, account)
        .Bind(2, other)
        .Bind(3, extra)
        .Run();
}

std::vector<int64_t> FriendStore::Friends(int64_t account) {
    std::vector<int64_t> friends;
    StoreStatement read = store_.Query("SELECT friend_no FROM friend WHERE account_no = ?1 ORDER BY rowid");
    read.Bind(1, account);
    while (read.Step()) friends.push_back(read.Int(0));
    return friends;
}

bool FriendStore::IsFriend(int64_t account, int64_t other) {
    StoreStatement read = store_.Query("SELECT 1 FROM friend WHERE account_no = ?1 AND friend_no = ?2");
    return read.Bind(1, account).Bind(2, other).Step();
}

bool FriendStore::AddFriend(int64_t account, int64_t other) {
    if (IsFriend(account, other)) return false;
    InsertFriend(account, other, "{}");
    return IsFriend(account, other);
}

bool FriendStore::RemoveFriend(int64_t account, int64_t other) {
    StoreStatement remove = store_.Query("DELETE FROM friend WHERE account_no = ?1 AND friend_no = ?2");
    return remove.Bind(1, account).Bind(2, other).Run() && store_.Changes() > 0;
}

cJSON* FriendStore::FriendRows(int64_t account) {
    cJSON* rows = cJSON_CreateArray();
    std::vector<std::pair<int64_t, std::string>> friends;
    {
        StoreStatement read =
            store_.Query("SELECT friend_no, extra FROM friend WHERE account_no = ?1 ORDER BY rowid");
        read.Bind(1, account);
        while (read.Step()) friends.emplace_back(read.Int(0), read.Text(1));
    }
    for (const auto& [other, extra] : friends) {
        if (cJSON* row = PlayerRow(other, extra)) cJSON_AddItemToArray(rows, row);
    }
    return rows;
}

cJSON* FriendStore::PlayerInfo(int64_t player) {
    StoreStatement read = store_.Query(
        "SELECT nickname, COALESCE(member_no, 0), platform_id FROM account WHERE account_no = ?1");
    if (!read.Bind(1, player).Step()) return nullptr;
    cJSON* info = cJSON_CreateObject();
    cJSON_AddNumberToObject(info, "MemberNo", static_cast<double>(read.Int(1)));
    cJSON_AddStringToObject(info, "NickName", read.Text(0).c_str());
    cJSON_AddStringToObject(info, "ThirdPartyUserId", read.Text(2).c_str());
    return info;
}

cJSON* FriendStore::MasterDragon(int64_t player) {
    int64_t dragonNo = -1;
    {
        StoreStatement read = store_.Query(
            "SELECT dragon_no FROM dragon WHERE account_no = ?1 AND is_master = 1 AND stored = 0 ORDER BY "
            "rowid");
        if (!read.Bind(1, player).Step()) return nullptr;
        dragonNo = read.Int(0);
    }
    return town_.DragonRecord(player, dragonNo);
}

cJSON* FriendStore::PlayerRow(int64_t player, const std::string& extra) {
    cJSON* info = PlayerInfo(player);
    if (info == nullptr) return nullptr;
    Json rest = ParseJson(extra);
    cJSON* row = cJSON_CreateObject();
    cJSON_AddNumberToObject(row, "ACCOUNT_NO", static_cast<double>(player));
    const std::vector<int> status = town_.Status(player);
    cJSON_AddNumberToObject(row, "TOWN_LEVEL", status.empty() ? 1 : status[0]);
    cJSON_AddItemToObject(row, "TANDREL_INFO", info);
    cJSON* item = nullptr;
    cJSON_ArrayForEach(item, rest.get()) {
        if (cJSON_GetObjectItemCaseSensitive(row, item->string) == nullptr)
            cJSON_AddItemToObject(row, item->string, cJSON_Duplicate(item, 1));
    }
    if (cJSON_GetObjectItemCaseSensitive(row, "MASTER_DRAGON") == nullptr) {
        if (cJSON* dragon = MasterDragon(player)) cJSON_AddItemToObject(row, "MASTER_DRAGON", dragon);
    }
    return row;
}

int64_t FriendStore::LastPresentTo(int64_t account, int64_t friendNo) {
    StoreStatement read = store_.Query(
        "SELECT COALESCE(MAX(sent), 0) FROM present_sent WHERE account_no = ?1 AND friend_no = ?2");
    return read.Bind(1, account).Bind(2, friendNo).Step() ? read.Int(0) : 0;
}

int FriendStore::CountPresentsSince(int64_t account, int64_t since) {
    StoreStatement read =
        store_.Query("SELECT COUNT(*) FROM present_sent WHERE account_no = ?1 AND sent >= ?2");
    return read.Bind(1, account).Bind(2, since).Step() ? static_cast<int>(read.Int(0)) : 0;
}

bool FriendStore::NotePresent(int64_t account, int64_t friendNo, int64_t when) {
    return store_.Query("INSERT INTO present_sent (account_no, friend_no, sent) VALUES (?1, ?2, ?3)")
        .Bind(1, account)
        .Bind(2, friendNo)
        .Bind(3, when)
        .Run();
}
}  // namespace server
