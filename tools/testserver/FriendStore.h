#pragma once
// Who an account's friends are, and how a player shows in the lists of others: the friend rows of
// the store (seeded once per account from the sample's friend list), a player's names and master
// dragon as the friend, gift and wall rows carry them, and the presents sent to friends (for the
// per-friend cool-down and the daily count). Callers hold a StoreTransaction.
#include <cstdint>
#include <string>
#include <vector>

#include "GameStore.h"
#include "HelpAllowance.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class FriendStore {
public:
    // The most rows one page of a search, or the recommendations, lists.
    static constexpr int kPlayersPerPage = 10;
    // How many players the recommendations name, the fewest first by account number.
    static constexpr int kRecommended = 4;

    FriendStore(GameStore& store, TownStore& town, std::string root)
        : store_(store), town_(town), root_(std::move(root)), helpsLeft_(root_) {}

    // Gives the account the sample's friends (the login's and the friend list fixture's) the first
    // time it is asked; nothing later, so a friend removed stays removed.
    void SeedFriends(int64_t account);
    std::vector<int64_t> Friends(int64_t account);
    bool IsFriend(int64_t account, int64_t other);
    bool AddFriend(int64_t account, int64_t other);
    bool RemoveFriend(int64_t account, int64_t other);
    // The friend list rows of the account, as the login and friend/list carry them.
    cJSON* FriendRows(int64_t account);
    // One player as a list row: ACCOUNT_NO, TOWN_LEVEL, TANDREL_INFO, the helps the town may still
    // receive (HelpAllowance) and the master dragon as the store keeps them, over the other members
    // `extra` holds (a seeded row's TOWN_NO); null for an account the store does not hold.
    cJSON* PlayerRow(int64_t player, const std::string& extra = "{}");

    // The players of the store (not the account itself) whose nickname is `nickname`, one page of
    // them (from 1) as list rows, and how many pages there are.
    cJSON* FindRows(int64_t account, const std::string& nickname, int page, int& pages);
    // Players of the store who are neither the account nor its friends, as list rows.
    cJSON* RecommendedRows(int64_t account);

    // Who visited the account's town, newest first (the sample's visitors the first time it is
    // asked), and one more visit.
    cJSON* VisitorRows(int64_t account);
    void NoteVisit(int64_t visited, int64_t visitor, int64_t when);
    // {"MemberNo", "NickName", "ThirdPartyUserId"} of the player; null when the store has none.
    cJSON* PlayerInfo(int64_t player);
    // The player's master dragon standing in the town as a list shows it; null when none.
    cJSON* MasterDragon(int64_t player);

    // Presents sent: the newest time one went to the friend (0 for none), how many went out since
    // `since`, and one more.
    int64_t LastPresentTo(int64_t account, int64_t friendNo);
    int CountPresentsSince(int64_t account, int64_t since);
    bool NotePresent(int64_t account, int64_t friendNo, int64_t when);

private:
    void InsertFriend(int64_t account, int64_t other, const std::string& extra);
    void SeedVisitors(int64_t account);
    // The rows of the players the query names in its first column (?1 the account, ?2 the text, ?3
    // how many, ?4 how many to pass over).
    cJSON* RowsOf(const std::string& query, int64_t account, const std::string& text = {}, int64_t offset = 0,
                  int64_t limit = kPlayersPerPage);

    GameStore& store_;
    TownStore& town_;
    std::string root_;
    const HelpAllowance helpsLeft_;
};
}  // namespace server
