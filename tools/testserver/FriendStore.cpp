/*
 * Keeps friendships, visits and sent presents as store rows and turns them into the cJSON lists a
 * reply carries. The listing methods first gather account numbers from a query, then have
 * PlayerRow build each row from the store's present state, so a level or name is read at listing
 * time and not kept with the friendship. Sample data enters once per account, guarded by marks
 * among the town's values. Visitor methods seed themselves, while the friend queries do not, so
 * SeedFriends has to run before them if the sample's friends are to show. Returned cJSON trees
 * belong to the caller.
 */
#include "FriendStore.h"

#include <algorithm>
#include <cstdlib>

#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kFriendsSeededMark = "SEEDED_FRIENDS";
constexpr const char* kVisitorsSeededMark = "SEEDED_VISITORS";
// A visitor of the account's town is its counter "VISITOR_<account>", valued the time of the visit.
constexpr const char* kVisitorPrefix = "VISITOR_";
// The most visitors the list shows, the newest.
constexpr int kShownVisitors = 50;
// The members of a fixture row that are the player's own and come from the store instead.
constexpr const char* kPlayerMembers[] = {
    "ACCOUNT_NO",   "TOWN_LEVEL", "TANDREL_INFO", "ARBEIT_REMAIN_COUNT", "ARBEIT_REMAIN_FOBJECT",
    "MASTER_DRAGON"};
}  // namespace

// Copies the sample's friends that the store holds into the friend table. The mark is set even
// when no row qualifies, so a sample player who joins the store later is not added by another
// call.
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
            // Skips unusable numbers, the account itself and players the store lacks. A player in
            // both lists keeps the login's row, because by the second list IsFriend is already
            // true.
            if (other <= 0 || other == account || !town_.Exists(other) || IsFriend(account, other)) continue;
            // The row belongs to the parsed fixture, so a copy is trimmed. PlayerRow fills gaps
            // from what is kept here: a sample MASTER_DRAGON left in would show for a player who
            // has none standing.
            Json extra(cJSON_Duplicate(row, 1));
            for (const char* member : kPlayerMembers)
                cJSON_DeleteItemFromObjectCaseSensitive(extra.get(), member);
            InsertFriend(account, other, PrintJson(extra.get()));
        }
    }
}

// Writes one direction only, account to other; the reverse friendship is a separate row. OR IGNORE
// leaves an existing row and its extra untouched.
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

// The insert can skip a row without an error and its result is not returned, so success is read
// back from the table.
bool FriendStore::AddFriend(int64_t account, int64_t other) {
    if (IsFriend(account, other)) return false;
    InsertFriend(account, other, "{}");
    return IsFriend(account, other);
}

bool FriendStore::RemoveFriend(int64_t account, int64_t other) {
    StoreStatement remove = store_.Query("DELETE FROM friend WHERE account_no = ?1 AND friend_no = ?2");
    // A DELETE that matches nothing still succeeds, so the change count is what tells a friendship
    // ended from one that never was.
    return remove.Bind(1, account).Bind(2, other).Run() && store_.Changes() > 0;
}

cJSON* FriendStore::FriendRows(int64_t account) {
    cJSON* rows = cJSON_CreateArray();
    std::vector<std::pair<int64_t, std::string>> friends;
    {
        // The rows are collected before PlayerRow is called, so this read has ended when PlayerRow
        // runs queries of its own.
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
    // Columns follow the SELECT: 0 is the nickname, 1 the member number (0 when NULL), 2 the
    // platform id.
    if (!read.Bind(1, player).Step()) return nullptr;
    cJSON* info = cJSON_CreateObject();
    cJSON_AddNumberToObject(info, "MemberNo", static_cast<double>(read.Int(1)));
    cJSON_AddStringToObject(info, "NickName", read.Text(0).c_str());
    cJSON_AddStringToObject(info, "ThirdPartyUserId", read.Text(2).c_str());
    return info;
}

// Takes the earliest row if several dragons are marked master; one put into storage does not
// count.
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
    // Looked up before the row is created, so an unknown player returns null with nothing to free.
    cJSON* info = PlayerInfo(player);
    if (info == nullptr) return nullptr;
    Json rest = ParseJson(extra);
    cJSON* row = cJSON_CreateObject();
    cJSON_AddNumberToObject(row, "ACCOUNT_NO", static_cast<double>(player));
    const std::vector<int> status = town_.Status(player);
    cJSON_AddNumberToObject(row, "TOWN_LEVEL", status.empty() ? 1 : status[0]);
    cJSON_AddItemToObject(row, "TANDREL_INFO", info);
    // The helps and the master dragon as the town keeps them, whatever a seeded row said.
    helpsLeft_.Put(town_, player, row);
    if (cJSON* dragon = MasterDragon(player)) cJSON_AddItemToObject(row, "MASTER_DRAGON", dragon);
    cJSON* item = nullptr;
    // Store members are already in the row and win; extra only adds names still absent. With extra
    // {"TOWN_NO":3,"TOWN_LEVEL":9} the 3 is added and the 9 ignored.
    cJSON_ArrayForEach(item, rest.get()) {
        if (cJSON_GetObjectItemCaseSensitive(row, item->string) == nullptr)
            cJSON_AddItemToObject(row, item->string, cJSON_Duplicate(item, 1));
    }
    return row;
}

cJSON* FriendStore::RowsOf(const std::string& query, int64_t account, const std::string& text, int64_t offset,
                           int64_t limit) {
    std::vector<int64_t> players;
    {
        StoreStatement read = store_.Query(query);
        read.Bind(1, account);
        // With no text, ?2 stays unbound, which SQLite reads as NULL, so a query called that way
        // must not use it. Limit and offset keep numbers 3 and 4 either way.
        if (!text.empty()) read.Bind(2, text);
        read.Bind(3, limit).Bind(4, offset);
        while (read.Step()) players.push_back(read.Int(0));
    }
    cJSON* rows = cJSON_CreateArray();
    for (const int64_t player : players) {
        if (cJSON* row = PlayerRow(player)) cJSON_AddItemToArray(rows, row);
    }
    return rows;
}

// Matches the whole nickname, not a part of it. The page count covers all matches, whichever page
// is asked for.
cJSON* FriendStore::FindRows(int64_t account, const std::string& nickname, int page, int& pages) {
    pages = 0;
    if (nickname.empty()) return cJSON_CreateArray();
    int64_t found = 0;
    {
        StoreStatement count =
            store_.Query("SELECT COUNT(*) FROM account WHERE nickname = ?2 AND account_no != ?1");
        if (count.Bind(1, account).Bind(2, nickname).Step()) found = count.Int(0);
    }
    // Rounds up: 0 found gives 0 pages, 10 give 1, 11 give 2.
    pages = static_cast<int>((found + kPlayersPerPage - 1) / kPlayersPerPage);
    // Pages count from 1 and lower values are taken as 1, so page 3 passes over 20 players.
    const int64_t offset = static_cast<int64_t>(std::max(page, 1) - 1) * kPlayersPerPage;
    return RowsOf(
        "SELECT account_no FROM account WHERE nickname = ?2 AND account_no != ?1 ORDER BY account_no "
        "LIMIT ?3 OFFSET ?4",
        account, nickname, offset);
}

cJSON* FriendStore::RecommendedRows(int64_t account) {
    return RowsOf(
        "SELECT account_no FROM account WHERE account_no != ?1 AND account_no NOT IN "
        "(SELECT friend_no FROM friend WHERE account_no = ?1) ORDER BY account_no LIMIT ?3 OFFSET ?4",
        account, {}, 0, kRecommended);
}

void FriendStore::SeedVisitors(int64_t account) {
    if (!town_.Exists(account) || town_.Value(account, kVisitorsSeededMark, 0) != 0) return;
    // Must be set before the loop: NoteVisit calls back into SeedVisitors, and the mark is what
    // stops that recursion.
    town_.SetValue(account, kVisitorsSeededMark, 1);
    const Json listed = ParseJson(ReadFile(root_ + "/replies/friend_visitlist.json"));
    // The sample's visitors came a second apart, in the order it lists them.
    int64_t when = NowSeconds();
    const cJSON* row = nullptr;
    cJSON_ArrayForEach(row, cJSON_GetObjectItemCaseSensitive(
                                cJSON_GetObjectItemCaseSensitive(listed.get(), "D"), "VISIT_LIST")) {
        const int64_t visitor = JsonInt(row, "ACCOUNT_NO", 0);
        // Each accepted visitor is one second older than the one before, so newest-first order
        // repeats the sample's: starting at 1000, they get 1000, 999, 998.
        if (visitor > 0 && visitor != account && town_.Exists(visitor)) NoteVisit(account, visitor, when--);
    }
}

void FriendStore::NoteVisit(int64_t visited, int64_t visitor, int64_t when) {
    // Seeding comes first so that a real visit is written after the sample's and its time stands
    // if the visitor is in both.
    SeedVisitors(visited);
    town_.SetValue(visited, kVisitorPrefix + std::to_string(visitor), when);
}

cJSON* FriendStore::VisitorRows(int64_t account) {
    SeedVisitors(account);
    std::vector<int64_t> visitors;
    {
        // The visitors' counters sort between the prefix and the prefix with its last character raised.
        std::string past = kVisitorPrefix;
        // '_' becomes '`', the next character, so the range holds exactly the names starting with
        // the prefix. LIKE would treat the underscore as a wildcard.
        ++past.back();
        StoreStatement read = store_.Query(
            "SELECT name FROM account_value WHERE account_no = ?1 AND name >= ?2 AND name < ?3 "
            "ORDER BY value DESC, name LIMIT ?4");
        read.Bind(1, account).Bind(2, std::string(kVisitorPrefix)).Bind(3, past).Bind(4, kShownVisitors);
        // The visitor's account number is the part of the name after the prefix.
        while (read.Step())
            visitors.push_back(std::atoll(read.Text(0).c_str() + std::string(kVisitorPrefix).size()));
    }
    cJSON* rows = cJSON_CreateArray();
    for (const int64_t visitor : visitors) {
        if (cJSON* row = PlayerRow(visitor)) cJSON_AddItemToArray(rows, row);
    }
    return rows;
}

// MAX over no rows yields NULL, which COALESCE turns into 0 for a friend never sent anything.
int64_t FriendStore::LastPresentTo(int64_t account, int64_t friendNo) {
    StoreStatement read = store_.Query(
        "SELECT COALESCE(MAX(sent), 0) FROM present_sent WHERE account_no = ?1 AND friend_no = ?2");
    return read.Bind(1, account).Bind(2, friendNo).Step() ? read.Int(0) : 0;
}

// The bound is inclusive: with presents sent at 100 and 200, a since of 200 counts one.
int FriendStore::CountPresentsSince(int64_t account, int64_t since) {
    StoreStatement read =
        store_.Query("SELECT COUNT(*) FROM present_sent WHERE account_no = ?1 AND sent >= ?2");
    return read.Bind(1, account).Bind(2, since).Step() ? static_cast<int>(read.Int(0)) : 0;
}

// Adds a row per present and checks no limit itself; cool-down and daily count have to be asked
// before the call, as the new row changes both answers.
bool FriendStore::NotePresent(int64_t account, int64_t friendNo, int64_t when) {
    return store_.Query("INSERT INTO present_sent (account_no, friend_no, sent) VALUES (?1, ?2, ?3)")
        .Bind(1, account)
        .Bind(2, friendNo)
        .Bind(3, when)
        .Run();
}
}  // namespace server
