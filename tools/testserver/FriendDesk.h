#pragma once
// The game server's friends, answered from the store.
// friend/visit {"a"} answers with the visited account's town as the store holds it (its number,
// level, name, field objects, dragons, researches and tiles, the helps it
// may still receive, and the matings it has left once one was used), and counts the visitor among
// the town's visitors; a town the store does not hold is the fixture's.
// friend/list and the login's and resume's "FRIEND_LIST" are the account's friends in the store,
// and friend/visitlist and the login's "VISIT_LIST" the players who visited its town (the sample's
// visitors first), whose profiles their "TANDREL_INFO_LIST" holds as the store has them; each row
// carries the helps that town may still receive, as its visit does. friend/find {"n","p"} lists
// the store's players of the nickname typed, a page at a time (MAX_PAGE 0: nobody);
// friend/recommend the store's players who are not yet friends; friend/kakao_invite_list the
// messenger friends who do not play (none: the platform knows no messenger friends) and the
// invitations counted for the event. friend/add
// {"a"} makes a player of the store a friend (-4 for the own account, a player the store does not
// hold, or one already a friend; -3 while the own list holds kMaxFriends, -2 while the other
// player's does) and answers with the new friend's row; friend/remove {"a"} ends a
// friendship (-1 when there is none).
// friend/kakao_present {"n"} sends a present to a player of the store: the receiving rows of
// master_kakao_present.csv become friend gifts in that player's gift box, the sending rows are
// delivered to the sender; once a day per friend (-1 while the friend's cool-down runs), at most
// kPresentsPerDay a day (-2), and only to a player the store holds (-3). friend/kakao_friend_list
// {"m": member numbers} lists the store's players of those numbers with their friend mark, the end
// of each one's present cool-down, and the presents left today. friend/kakao_invite {"k": a
// messenger friend who does not play} counts an invitation and delivers the rows of
// master_kakao_invite_reward.csv: the row of count 0 for every invitation (INVITE_REWARD), and the
// row of the count the invitations have just reached (EVENT_REWARD), once; the same friend is
// invited once a day (-1), at most MAX_KAKAO_INVITE_CNT_OF_DAY a day (-3), and an empty or
// over-long id is refused (-4).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "DailyCounters.h"
#include "FriendStore.h"
#include "GameDesk.h"
#include "GiftStore.h"
#include "HelpAllowance.h"
#include "RewardGrant.h"
#include "TownStore.h"

namespace server {
class FriendDesk : public GameDesk {
public:
    static constexpr int64_t kPresentCooldownSeconds = 86400;
    static constexpr int kPresentsPerDay = 5;
    // The most friends a player keeps.
    static constexpr size_t kMaxFriends = 50;

    FriendDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void PutLogin(int account, cJSON* data) override;

private:
    struct Reward {
        int kind = 0;
        int refId = 0;
        int64_t count = 0;
    };

    std::string Visit(int account, const std::string& body, const std::string& fixture);
    std::string List(int account);
    std::string Visitors(int account);
    std::string Find(int account, const std::string& nickname, int page);
    std::string Recommend(int account);
    std::string InviteList(int account);
    // A success carrying `member` as the list under `key`, with the account's status array.
    std::string ListReply(int account, const char* key, cJSON* member);
    std::string Add(int account, int other);
    std::string Remove(int account, int other);
    std::string SendPresent(int account, int other);
    std::string PlatformFriends(int account, const std::string& members);
    std::string Invite(int account, const std::string& invited);
    void ReadInviteRewards(const std::string& root);

    AccountLedger& ledger_;
    TownStore& town_;
    FriendStore friends_;
    const HelpAllowance helpsLeft_;
    GiftStore gifts_;
    RewardGrant rewards_;
    const DailyCounters dailyCounts_;
    std::vector<Reward> received_;  // what the friend gets, one friend gift each
    std::vector<Reward> sent_;      // what the sender gets
    std::optional<Reward> perInvite_;
    std::map<int64_t, Reward> inviteMilestones_;  // by the invitation count that earns it
    int64_t invitesPerDay_ = 20;
};
}  // namespace server
