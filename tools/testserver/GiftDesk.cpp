/*
 * Answers the requests for an account's present box and friend-gift box, and passes message-wall
 * requests on to WallReply. Reply is the way in: it reads the number "n" from the body, seeds the
 * account's gifts and picks the method for the action. Taking a gift first claims it in the store
 * (a present is marked accepted, a friend gift is removed), then grants the reward and puts the
 * account's status into the reply. Success is "S" 0 with a "D" object; a refusal is one of the
 * negative codes. PutLogin and PutLoginReply add the present fields to the login data.
 */
#include "GiftDesk.h"

#include <ctime>

#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
// Covers a number not found in the box, and also a reward that has no positive count or that Grant
// turns down; the client cannot tell these apart.
constexpr int kGone = -1;
constexpr int kAlreadyTaken = -2;
constexpr int kNoRoom = -3;  // "cannot be taken now": a dragon with every lair taken

}  // namespace

// A GameStore cannot be copied, so the four parts built here work on the one connection, and their
// writes belong to the same running action.
GiftDesk::GiftDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town,
                   LairDesk& lairs)
    : ledger_(ledger),
      lairs_(lairs),
      gifts_(store, town, root),
      walls_(store, town, root),
      players_(store, town, root),
      rewards_(store, town, ledger) {}

// Must stay in step with Reply, which checks no names at its end: an "inven" action added here
// without a branch there would be run as present_remove and delete a present.
bool GiftDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "msgwall")
        return action == "list" || action == "send_msg" || action == "delete" || action == "today_msg";
    return category == "inven" &&
           (action == "present_list" || action == "present_accept" || action == "present_remove" ||
            action == "kakao_list" || action == "kakao_accept");
}

// {"OBJECT_KIND": kind, "REF_ID": id, "CNT": count} of the gift's reward (a dragon is kind 13, one).
cJSON* GiftDesk::RewardObject(const GiftStore::Gift& gift) {
    const Json extra = ParseJson(gift.extra);
    const bool dragon =
        JsonInt(extra.get(), "REWARD_TYPE", GiftStore::kItemReward) == GiftStore::kDragonReward;
    // The caller owns the returned object; both callers hand it on to their reply's tree.
    cJSON* object = cJSON_CreateObject();
    cJSON_AddNumberToObject(object, "OBJECT_KIND", dragon ? RewardGrant::kDragonKind : gift.kind);
    // A dragon's stored kind, item id and count are passed over. An item gift of kind 2, id 7,
    // count 5 gives 2, 7, 5, while a dragon gives kDragonKind, 0, 1 whatever its row holds.
    cJSON_AddNumberToObject(object, "REF_ID", dragon ? 0 : gift.itemId);
    cJSON_AddNumberToObject(object, "CNT", dragon ? 1 : static_cast<double>(gift.count));
    return object;
}

// The gift as a list row: the stored reward, message and date, and the sender's names as the
// store holds the sender (those kept with the gift for a sender it does not hold).
cJSON* GiftDesk::GiftRecord(const GiftStore::Gift& gift) {
    const Json extra = ParseJson(gift.extra);
    cJSON* row = cJSON_CreateObject();
    cJSON_AddNumberToObject(row, "NO", static_cast<double>(gift.no));
    cJSON_AddNumberToObject(row, "FROM_ACCOUNT_NO", static_cast<double>(gift.from));
    // Copied, not moved: the parsed extra still owns the message and frees it when this method
    // returns.
    if (const cJSON* message = cJSON_GetObjectItemCaseSensitive(extra.get(), "MESSAGE"))
        cJSON_AddItemToObject(row, "MESSAGE", cJSON_Duplicate(message, 1));
    cJSON_AddStringToObject(row, "IS_ACCEPT", gift.accepted ? "Y" : "N");
    const int type = JsonInt(extra.get(), "REWARD_TYPE", GiftStore::kItemReward);
    cJSON_AddNumberToObject(row, "REWARD_TYPE", type);
    const cJSON* dragon = cJSON_GetObjectItemCaseSensitive(extra.get(), "REWARD_DATA");
    // A dragon gift without stored data falls to the other branch, so the row still has a
    // REWARD_DATA while its REWARD_TYPE stays the dragon's.
    if (type == GiftStore::kDragonReward && dragon != nullptr) {
        cJSON_AddItemToObject(row, "REWARD_DATA", cJSON_Duplicate(dragon, 1));
    } else {
        cJSON* reward = cJSON_AddObjectToObject(row, "REWARD_DATA");
        cJSON_AddNumberToObject(reward, "OBJECT_KIND", gift.kind);
        cJSON_AddNumberToObject(reward, "REF_ID", gift.itemId);
        cJSON_AddNumberToObject(reward, "CNT", static_cast<double>(gift.count));
    }
    cJSON* sender = gift.from > 0 ? players_.PlayerInfo(gift.from) : nullptr;
    if (sender == nullptr) {
        if (const cJSON* kept = cJSON_GetObjectItemCaseSensitive(extra.get(), "FROM_TANDREL_INFO"))
            sender = cJSON_Duplicate(kept, 1);
    }
    // With neither a held sender nor kept names, the field is left out of the row.
    if (sender != nullptr) cJSON_AddItemToObject(row, "FROM_TANDREL_INFO", sender);
    cJSON_AddNumberToObject(row, "RECEIVE_DATE", static_cast<double>(gift.sent));
    return row;
}

std::string GiftDesk::Page(int account, GiftStore::Box box, const char* key, int64_t cursor) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    const std::vector<GiftStore::Gift> page = gifts_.GiftsAfter(account, box, cursor, kPageRows);
    // The end of the list is a page without its key.
    if (!page.empty()) {
        cJSON* rows = cJSON_AddArrayToObject(data, key);
        for (const GiftStore::Gift& gift : page) cJSON_AddItemToArray(rows, GiftRecord(gift));
    }
    return PrintJson(reply.get());
}

std::string GiftDesk::AcceptPresent(int account, int64_t presentNo) {
    const std::optional<GiftStore::Gift> present = gifts_.FindGift(account, GiftStore::kPresents, presentNo);
    if (!present) return StatusOnlyReply(kGone);
    // The reward is reached only once the mark has succeeded, so asking again with the same number
    // gets -2 and no second reward.
    if (present->accepted || !gifts_.MarkAccepted(account, presentNo)) return StatusOnlyReply(kAlreadyTaken);
    const Json extra = ParseJson(present->extra);
    const bool dragon =
        JsonInt(extra.get(), "REWARD_TYPE", GiftStore::kItemReward) == GiftStore::kDragonReward;
    // Built before the reward is given because LayPresentEgg writes the lairs straight into it; on
    // a refusal the half-built reply is dropped.
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON* taken = cJSON_AddObjectToObject(data, "PRESENT");
    cJSON_AddItemToObject(taken, "OBJECT_KIND", RewardObject(*present));
    if (dragon) {
        // The dragon comes as an egg in a lair of the hatchery; the reply brings the hatchery's lairs
        // for the client to show it at once. With every lair taken the present waits in the box.
        cJSON* lairs = cJSON_AddObjectToObject(taken, "DATA");
        if (!lairs_.LayPresentEgg(account, cJSON_GetObjectItemCaseSensitive(extra.get(), "REWARD_DATA"),
                                  present->from, lairs))
            return StatusOnlyReply(kNoRoom);
    } else if (present->count <= 0 ||
               !rewards_.Grant(account, present->kind, present->itemId, present->count)) {
        return StatusOnlyReply(kGone);
    }
    // Put last, so the status is taken after the reward is in.
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string GiftDesk::RemovePresent(int account, int64_t presentNo) {
    // Whether the present was accepted is not looked at here.
    if (!gifts_.RemoveGift(account, GiftStore::kPresents, presentNo)) return StatusOnlyReply(kGone);
    return "{\"S\":0,\"D\":{}}";
}

std::string GiftDesk::TakeFriendGift(int account, int64_t giftNo) {
    const std::optional<GiftStore::Gift> gift = gifts_.FindGift(account, GiftStore::kFriendGifts, giftNo);
    // The gift is read before its row goes, since the grant and the reply still need its kind, id
    // and count. A second request finds no row and gets -1, where a present would give -2.
    if (!gift || !gifts_.RemoveGift(account, GiftStore::kFriendGifts, giftNo)) return StatusOnlyReply(kGone);
    if (gift->count <= 0 || !rewards_.Grant(account, gift->kind, gift->itemId, gift->count))
        return StatusOnlyReply(kGone);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddItemToObject(cJSON_AddObjectToObject(data, "REWARD"), "OBJECT_KIND", RewardObject(*gift));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

void GiftDesk::PutLogin(int account, cJSON* data) {
    // Seeded before the flag is worked out, so a gift laid in by this login already counts.
    gifts_.SeedGifts(account, NowSeconds());
    // cJSON adds a key without replacing one of the same name, so the old one is deleted first.
    cJSON_DeleteItemFromObjectCaseSensitive(data, "IS_NEW_PRESENT");
    cJSON_AddStringToObject(data, "IS_NEW_PRESENT", gifts_.HoldsUntakenPresent(account) ? "Y" : "N");
}

void GiftDesk::PutLoginReply(int /*account*/, cJSON* reply) {
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply, "D");
    // A reply without a "D" object, such as a bare status, is left as it is.
    if (!cJSON_IsObject(data)) return;
    cJSON_DeleteItemFromObjectCaseSensitive(data, "INCLUDE_PRESENT_INVENTORY");
    cJSON_AddNumberToObject(data, "INCLUDE_PRESENT_INVENTORY", 1);
}

std::string GiftDesk::Reply(int account, const std::string& category, const std::string& action,
                            const std::string& body, const std::string& /*fixture*/) {
    if (category == "msgwall") return WallReply(account, action, body);
    const Json request = ParseJson(body);
    const int64_t number = JsonInt(request.get(), "n", 0);
    // Done before each box action, so the boxes are filled even when no login came first.
    gifts_.SeedGifts(account, NowSeconds());
    if (action == "present_list") return Page(account, GiftStore::kPresents, "PRESENTS", number);
    if (action == "kakao_list") return Page(account, GiftStore::kFriendGifts, "KAKAO_INVENTORY", number);
    if (action == "present_accept") return AcceptPresent(account, number);
    if (action == "kakao_accept") return TakeFriendGift(account, number);
    return RemovePresent(account, number);
}
}  // namespace server
