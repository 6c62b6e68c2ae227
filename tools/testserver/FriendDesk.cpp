/*
 * Answers the actions of the "friend" category and puts friends and visitors into login data.
 * Reply sends each action to one method, which either refuses with a status-only reply or builds a
 * JSON object with S 0 and a D member that the ledger completes; Visit instead fills in the
 * fixture it is given. Reward rows are read from the master tables at construction, and
 * SendPresent and Invite pay from them. Friendships, presents and visits go through the friend
 * store, while the invitation counts are kept as values of the town.
 */
#include "FriendDesk.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerDay.h"
#include "ServerJson.h"

namespace server {
namespace {
// A status number has a meaning only within its action: -1 is a missing friendship for a removal,
// a running cool-down for a present and a repeated invitation for an invite. The same holds for
// -2, -3 and -4 where they recur, so a code cannot be moved from one action to another.
constexpr int kNoFriendship = -1;
constexpr int kCannotAdd = -4;
constexpr int kTheirListFull = -2;
constexpr int kOwnListFull = -3;
constexpr int kPresentCoolingDown = -1;
constexpr int kNoPresentsLeft = -2;
constexpr int kCannotReceive = -3;
// target_account_type of master_kakao_present.csv: the sender's own reward, the friend's present.
constexpr int kSenderRow = 1;
constexpr int kReceiverRow = 2;
// Present days start at multiples of this in epoch seconds, that is at midnight UTC. Invitations
// take their day from ServerDay instead.
constexpr int64_t kPresentDaySeconds = 86400;
constexpr int kInvitedToday = -1;
constexpr int kNoInvitesLeft = -3;
constexpr int kCannotInvite = -4;
// Messenger ids are short; a longer one is not an id.
constexpr size_t kMaxInvitedIdLength = 64;
// The account's invitations counted for the event, the day of its daily count and that count; and,
// per invited friend, the day of the last invitation.
constexpr const char* kInviteCount = "EVENT_INVITE_COUNT";
constexpr const char* kInviteDay = "INVITE_DAY";
constexpr const char* kInvitesOfDay = "INVITES_OF_DAY";
constexpr const char* kInvitedPrefix = "INVITED_";

// Adds the reward to `parent` under `key`. The parent's tree owns the new object, so the caller
// frees nothing.
void PutReward(cJSON* parent, const char* key, int kind, int refId, int64_t count) {
    cJSON* granted = cJSON_AddObjectToObject(parent, key);
    cJSON_AddNumberToObject(granted, "OBJECT_KIND", kind);
    cJSON_AddNumberToObject(granted, "REF_ID", refId);
    cJSON_AddNumberToObject(granted, "CNT", static_cast<double>(count));
}

}  // namespace

FriendDesk::FriendDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town)
    : ledger_(ledger),
      town_(town),
      friends_(store, town, root),
      helpsLeft_(root),
      gifts_(store, town, root),
      rewards_(store, town, ledger),
      dailyCounts_(root) {
    const CsvTable presents = CsvTable::Read(root + "/master_kakao_present.csv");
    for (size_t row = 0; row < presents.Rows(); ++row) {
        const Reward reward{static_cast<int>(presents.Int(row, "object_kind")),
                            static_cast<int>(presents.Int(row, "ref_id")), presents.Int(row, "cnt")};
        const long long target = presents.Int(row, "target_account_type");
        // A row with any other target is left out of both lists.
        if (target == kReceiverRow) received_.push_back(reward);
        if (target == kSenderRow) sent_.push_back(reward);
    }
    ReadInviteRewards(root);
}

// Splits the invitation rewards by their invite_count: 0 marks the reward for each invitation, a
// positive number the total at which a milestone is paid. When rows share a count, the last one
// read wins.
void FriendDesk::ReadInviteRewards(const std::string& root) {
    const CsvTable rows = CsvTable::Read(root + "/master_kakao_invite_reward.csv");
    for (size_t row = 0; row < rows.Rows(); ++row) {
        const Reward reward{static_cast<int>(rows.Int(row, "object_kind")),
                            static_cast<int>(rows.Int(row, "ref_id")), rows.Int(row, "cnt")};
        // A row that grants nothing is dropped here, so Invite can pay what it finds without
        // looking at the count again.
        if (reward.count <= 0) continue;
        const long long reached = rows.Int(row, "invite_count");
        if (reached == 0) perInvite_ = reward;
        if (reached > 0) inviteMilestones_[reached] = reward;
    }
    const CsvTable constants = CsvTable::Read(root + "/master_constants_client.csv");
    for (size_t i = 0; i < constants.Rows(); ++i) {
        // A missing or non-positive value leaves invitesPerDay_ as it was initialised.
        if (constants.Text(i, "key") == "MAX_KAKAO_INVITE_CNT_OF_DAY" && constants.Int(i, "value") > 0)
            invitesPerDay_ = constants.Int(i, "value");
    }
}

// This list and the branches of Reply must change together: Reply takes whatever it does not
// recognise for a present, so an action added only here would send one.
bool FriendDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "friend" &&
           (action == "visit" || action == "list" || action == "add" || action == "remove" ||
            action == "kakao_present" || action == "kakao_friend_list" || action == "kakao_invite" ||
            action == "visitlist" || action == "find" || action == "recommend" ||
            action == "kakao_invite_list");
}

std::string FriendDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                              const std::string& body, const std::string& fixture) {
    // Visit parses the body itself and is the one action that uses the fixture. The others build
    // their replies from nothing.
    if (action == "visit") return Visit(account, body, fixture);
    const Json request = ParseJson(body);
    // Comes before all the actions below, so that lists, limits and friendship checks work on the
    // seeded rows.
    friends_.SeedFriends(account);
    if (action == "list") return List(account);
    if (action == "visitlist") return Visitors(account);
    if (action == "find") return Find(account, JsonText(request.get(), "n"), JsonInt(request.get(), "p", 1));
    if (action == "recommend") return Recommend(account);
    if (action == "kakao_invite_list") return InviteList(account);
    if (action == "add") return Add(account, JsonInt(request.get(), "a", 0));
    if (action == "remove") return Remove(account, JsonInt(request.get(), "a", 0));
    if (action == "kakao_friend_list") return PlatformFriends(account, JsonText(request.get(), "m"));
    if (action == "kakao_invite") return Invite(account, JsonText(request.get(), "k"));
    // Only "kakao_present" is left of the actions that Handles accepts.
    return SendPresent(account, JsonInt(request.get(), "n", 0));
}

// Replaces the sample's friends, and its visitors if it has any, with the store's rows. `data`
// owns the rows once they are added; the pointers kept here are only read afterwards, to copy the
// profiles out of them.
void FriendDesk::PutLogin(int account, cJSON* data) {
    friends_.SeedFriends(account);
    cJSON* friends = friends_.FriendRows(account);
    // cJSON appends a member without looking for one of the same name, so the old list has to go
    // first or the object would hold both.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "FRIEND_LIST");
    cJSON_AddItemToObject(data, "FRIEND_LIST", friends);
    // A login carries the visitors too; a resume leaves them to the visitor list it asks next.
    cJSON* visitors = nullptr;
    if (cJSON_HasObjectItem(data, "VISIT_LIST")) {
        visitors = friends_.VisitorRows(account);
        cJSON_DeleteItemFromObjectCaseSensitive(data, "VISIT_LIST");
        cJSON_AddItemToObject(data, "VISIT_LIST", visitors);
    }
    // Each friend's and visitor's profile beside the others the data lists.
    cJSON* profiles = cJSON_GetObjectItemCaseSensitive(data, "TANDREL_INFO_LIST");
    // A member of another type, such as an array, cannot take profiles by account number, so an
    // object replaces it.
    if (!cJSON_IsObject(profiles)) {
        cJSON_DeleteItemFromObjectCaseSensitive(data, "TANDREL_INFO_LIST");
        profiles = cJSON_AddObjectToObject(data, "TANDREL_INFO_LIST");
    }
    // `visitors` stays null when the data had no visitor list, and cJSON_ArrayForEach passes over
    // a null array.
    for (const cJSON* rows : {static_cast<const cJSON*>(friends), static_cast<const cJSON*>(visitors)}) {
        const cJSON* row = nullptr;
        cJSON_ArrayForEach(row, rows) {
            const std::string key = std::to_string(JsonInt(row, "ACCOUNT_NO", 0));
            // A player who is both friend and visitor comes up twice, and the sample may list the
            // number already. Deleting first leaves one entry per account.
            cJSON_DeleteItemFromObjectCaseSensitive(profiles, key.c_str());
            // The row keeps its own profile, so a deep copy goes into the list. One item under two
            // parents would be freed twice.
            cJSON_AddItemToObject(profiles, key.c_str(),
                                  cJSON_Duplicate(cJSON_GetObjectItemCaseSensitive(row, "TANDREL_INFO"), 1));
        }
    }
}

// Builds the visited town on top of the fixture, so members that nothing here replaces keep the
// sample's values.
std::string FriendDesk::Visit(int account, const std::string& body, const std::string& fixture) {
    const Json request = ParseJson(body);
    const int visited = JsonInt(request.get(), "a", 0);
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    // Without a valid town or a D member to fill, the fixture goes out unchanged.
    if (visited <= 0 || data == nullptr || !town_.Exists(visited)) return fixture;
    // Must precede the reads below, so that yesterday's counts are renewed before the matings and
    // helps left are put into the reply.
    dailyCounts_.Renew(town_, visited);
    // Only the visited player is named: the sample's other names belong to the sample's town.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "TANDREL_INFO");
    town_.PutVisitedTown(visited, data);
    // The matings the town has left today, once one of them was used here.
    if (const int64_t matings = town_.Value(visited, "REMAIN_MATING_CNT", -1); matings >= 0)
        PutNumber(data, "TOWN_REMAIN_MATING_CNT", static_cast<double>(matings));
    helpsLeft_.Put(town_, visited, data);
    // A visit is noted only for an existing visitor and not for players looking at their own town.
    // The visited account comes first in the call, the visitor second.
    if (account > 0 && account != visited && town_.Exists(account))
        friends_.NoteVisit(visited, account, NowSeconds());
    return PrintJson(reply.get());
}

// Unlike the lists made by ListReply, this one also carries its total, taken from the rows so that
// the two agree.
std::string FriendDesk::List(int account) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* rows = friends_.FriendRows(account);
    cJSON_AddNumberToObject(data, "TOTAL_CNT", cJSON_GetArraySize(rows));
    cJSON_AddItemToObject(data, "FRIEND_LIST", rows);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

// Wraps one member in a successful reply. It takes ownership of `member`, which the caller must
// not use or delete afterwards.
std::string FriendDesk::ListReply(int account, const char* key, cJSON* member) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddItemToObject(data, key, member);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string FriendDesk::Visitors(int account) {
    return ListReply(account, "VISIT_LIST", friends_.VisitorRows(account));
}

std::string FriendDesk::Find(int account, const std::string& nickname, int page) {
    int pages = 0;
    // FindRows sets `pages` through its last argument, so it has to run before MAX_PAGE is
    // written.
    cJSON* rows = friends_.FindRows(account, nickname, page, pages);
    // ListReply returns finished text, so it is parsed again to add the page members to D.
    Json reply = ParseJson(ListReply(account, "LIST", rows));
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    // A page below 1 is reported as page 1.
    cJSON_AddNumberToObject(data, "PAGE", std::max(page, 1));
    cJSON_AddNumberToObject(data, "MAX_PAGE", pages);
    return PrintJson(reply.get());
}

std::string FriendDesk::Recommend(int account) {
    return ListReply(account, "LIST", friends_.RecommendedRows(account));
}

std::string FriendDesk::InviteList(int account) {
    // The list itself is an empty object. Only the total of invitations, which Invite counts up,
    // comes from the store.
    Json reply = ParseJson(ListReply(account, "KAKAO_INVITE_LIST", cJSON_CreateObject()));
    cJSON_AddNumberToObject(cJSON_GetObjectItemCaseSensitive(reply.get(), "D"), "EVENT_INVITE_COUNT",
                            static_cast<double>(town_.Value(account, kInviteCount)));
    return PrintJson(reply.get());
}

std::string FriendDesk::Add(int account, int other) {
    // Refuses the player's own number, an unknown account and an existing friend with the same
    // status.
    if (other == account || !town_.Exists(other) || friends_.IsFriend(account, other))
        return StatusOnlyReply(kCannotAdd);
    // The player's own list is tested before the other's, so when both are full the player hears
    // about the one they can shorten. At kMaxFriends entries a list is full.
    if (friends_.Friends(account).size() >= kMaxFriends) return StatusOnlyReply(kOwnListFull);
    if (friends_.Friends(other).size() >= kMaxFriends) return StatusOnlyReply(kTheirListFull);
    if (!friends_.AddFriend(account, other)) return StatusOnlyReply(kCannotAdd);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    // Only the new friend's row is sent, not the whole list.
    cJSON_AddItemToObject(data, "FRIEND_INFO", friends_.PlayerRow(other));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string FriendDesk::Remove(int account, int other) {
    // One failure status covers every reason for which RemoveFriend gives false.
    if (!friends_.RemoveFriend(account, other)) return StatusOnlyReply(kNoFriendship);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    ledger_.PutStatus(account, cJSON_AddObjectToObject(reply.get(), "D"));
    return PrintJson(reply.get());
}

std::string FriendDesk::PlatformFriends(int account, const std::string& members) {
    const int64_t now = NowSeconds();
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* rows = cJSON_AddArrayToObject(data, "LIST");
    // The messenger friends who play: the store's players of those member numbers, with whether
    // they are friends in the game and when the next present to each may go.
    size_t start = 0;
    // Splits the member numbers at the commas. For "12,x,34" they are at 2 and 4, so the pieces
    // are "12", "x" and "34"; the last one ends at the end of the text.
    while (start < members.size()) {
        size_t end = members.find(',', start);
        if (end == std::string::npos) end = members.size();
        // A piece that is not a member number written whole names nobody.
        const std::optional<int64_t> member = WholeNumber(members.substr(start, end - start));
        // Moved on before the checks, because the continue below would otherwise meet the same
        // piece for ever.
        start = end + 1;
        const std::optional<int64_t> other =
            member ? town_.AccountOfMember(*member) : std::optional<int64_t>();
        // Numbers without a player in the store and the asking player's own number are left out of
        // the list without an error.
        if (!other || *other == account) continue;
        cJSON* row = friends_.PlayerRow(*other);
        if (row == nullptr) continue;
        cJSON* mark = cJSON_AddObjectToObject(row, "FRIEND");
        cJSON_AddStringToObject(mark, "IS_FRIEND", friends_.IsFriend(account, *other) ? "Y" : "N");
        // An end that has passed is sent as 0. SendPresent compares the same sum with the clock,
        // so a present shown as ready is not refused for its cool-down.
        const int64_t ready = friends_.LastPresentTo(account, *other) + kPresentCooldownSeconds;
        cJSON_AddNumberToObject(mark, "KAKAO_PRESENT_COOLTIME_END_DATE",
                                ready > now ? static_cast<double>(ready) : 0);
        cJSON_AddItemToArray(rows, row);
    }
    // Counts from the start of the UTC day: at 200000, the remainder by 86400 is 27200, so the day
    // began at 172800.
    const int sentToday = friends_.CountPresentsSince(account, now - now % kPresentDaySeconds);
    // The count may pass the limit, and the client should not get a negative number.
    const int left = std::max(0, kPresentsPerDay - sentToday);
    cJSON_AddNumberToObject(data, "KAKAO_PRESENT_COUNT", left);
    cJSON_AddNumberToObject(data, "REMAIN_KAKAO_PRESENT_CNT", left);
    cJSON_AddNumberToObject(data, "MAX_KAKAO_PRESENT_CNT_OF_DAY", kPresentsPerDay);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

// Runs the checks for receiver, cool-down and daily limit before the first write. The friend's
// rewards then go into their gift box, while the sender's are granted at once and listed in the
// reply.
std::string FriendDesk::SendPresent(int account, int other) {
    if (other == account || !town_.Exists(other)) return StatusOnlyReply(kCannotReceive);
    const int64_t now = NowSeconds();
    const int64_t last = friends_.LastPresentTo(account, other);
    // A last time of 0 or less counts as no earlier present. The cool-down is over at the very
    // second last + kPresentCooldownSeconds.
    if (last > 0 && last + kPresentCooldownSeconds > now) return StatusOnlyReply(kPresentCoolingDown);
    const int64_t today = now - now % kPresentDaySeconds;
    const int sentToday = friends_.CountPresentsSince(account, today);
    if (sentToday >= kPresentsPerDay) return StatusOnlyReply(kNoPresentsLeft);
    if (!friends_.NotePresent(account, other, now)) return StatusOnlyReply(kCannotReceive);
    // Each row the friend receives is a friend gift of its own in the friend's box.
    gifts_.SeedGifts(other, now);
    for (const Reward& reward : received_) {
        GiftStore::Gift gift;
        gift.from = account;
        gift.kind = reward.kind;
        gift.itemId = reward.refId;
        gift.count = reward.count;
        gift.sent = now;
        gift.extra = "{\"REWARD_TYPE\":1}";
        // AddGift reports failure with a negative number.
        if (gifts_.AddGift(other, GiftStore::kFriendGifts, gift) < 0) return StatusOnlyReply(kCannotReceive);
    }
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* target = cJSON_AddObjectToObject(data, "FRIEND_ACCOUNT");
    cJSON_AddNumberToObject(target, "ACCOUNT_NO", other);
    cJSON_AddNumberToObject(target, "KAKAO_PRESENT_COOLTIME_END_DATE",
                            static_cast<double>(now + kPresentCooldownSeconds));
    cJSON* mine = cJSON_AddArrayToObject(data, "MY_REWARDS");
    for (const Reward& reward : sent_) {
        if (reward.count <= 0 || !rewards_.Grant(account, reward.kind, reward.refId, reward.count))
            return StatusOnlyReply(kCannotReceive);
        cJSON* row = cJSON_CreateObject();
        cJSON_AddItemToArray(mine, row);
        cJSON* granted = cJSON_AddObjectToObject(row, "REWARD");
        cJSON_AddNumberToObject(granted, "OBJECT_KIND", reward.kind);
        cJSON_AddNumberToObject(granted, "REF_ID", reward.refId);
        cJSON_AddNumberToObject(granted, "CNT", static_cast<double>(reward.count));
    }
    // sentToday was counted before this present was noted, hence the extra 1: after three earlier
    // ones, kPresentsPerDay - 4 remain.
    cJSON_AddNumberToObject(data, "REMAIN_KAKAO_PRESENT_CNT", kPresentsPerDay - sentToday - 1);
    cJSON_AddNumberToObject(data, "MAX_KAKAO_PRESENT_CNT_OF_DAY", kPresentsPerDay);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string FriendDesk::Invite(int account, const std::string& invited) {
    // The id becomes part of a stored key, so it must not be empty and its length is bounded.
    if (invited.empty() || invited.size() > kMaxInvitedIdLength) return StatusOnlyReply(kCannotInvite);
    const int64_t today = ServerDay::Today();
    const std::string invitedKey = kInvitedPrefix + invited;
    // The key remembers only the last day, so the same friend can be invited again on a later one.
    // The default of -1 stands for a friend not invited before.
    if (town_.Value(account, invitedKey, -1) == today) return StatusOnlyReply(kInvitedToday);
    // The daily count holds only together with its day. If 5 were stored yesterday, today starts
    // at 0 and 1 is stored below, so nothing has to reset the count at midnight.
    const int64_t ofDay =
        town_.Value(account, kInviteDay, -1) == today ? town_.Value(account, kInvitesOfDay) : 0;
    if (ofDay >= invitesPerDay_) return StatusOnlyReply(kNoInvitesLeft);
    // This total runs across the days and is the one the milestones are looked up by.
    const int64_t count = town_.Value(account, kInviteCount) + 1;
    town_.SetValue(account, invitedKey, today);
    town_.SetValue(account, kInviteDay, today);
    town_.SetValue(account, kInvitesOfDay, ofDay + 1);
    town_.SetValue(account, kInviteCount, count);

    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    // Empty when the table has no usable row for a single invitation; the invitation still counts
    // then, and the reply has no INVITE_REWARD.
    if (perInvite_) {
        if (!rewards_.Grant(account, perInvite_->kind, perInvite_->refId, perInvite_->count))
            return StatusOnlyReply(kCannotInvite);
        PutReward(data, "INVITE_REWARD", perInvite_->kind, perInvite_->refId, perInvite_->count);
    }
    // The count only grows, so each milestone is reached, and paid, once.
    if (const auto milestone = inviteMilestones_.find(count); milestone != inviteMilestones_.end()) {
        const Reward& reward = milestone->second;
        if (!rewards_.Grant(account, reward.kind, reward.refId, reward.count))
            return StatusOnlyReply(kCannotInvite);
        // The milestone's reward sits one level deeper than the one above, as REWARD inside
        // EVENT_REWARD, and both members can appear in the same reply.
        PutReward(cJSON_AddObjectToObject(data, "EVENT_REWARD"), "REWARD", reward.kind, reward.refId,
                  reward.count);
    }
    cJSON_AddNumberToObject(data, "EVENT_INVITE_COUNT", static_cast<double>(count));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}
}  // namespace server
