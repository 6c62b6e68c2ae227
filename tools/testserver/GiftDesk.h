#pragma once
// The game server's gift box and message walls, answered from the store.
// Gift box: inven/present_list and inven/kakao_list page the account's presents and friend gifts
// by the cursor n (the gifts numbered above n, ten at a time, a row's "RECEIVE_DATE" the time it
// arrived; a page past the end has no list key). inven/present_accept delivers the present's
// reward into the account and marks it taken (it stays listed, taken, until deleted; a present
// taken before is -2, one the box does not hold -1); inven/present_remove deletes it (-1 when the
// box does not hold it); inven/kakao_accept delivers a friend gift and takes it off the list (-1
// when gone). The accept replies nest the reward under "OBJECT_KIND" and carry the account's
// status array; a dragon comes as an egg ready to hatch in a free lair, and its reply carries the
// hatchery's lair list under "PRESENT"."DATA" (-3, and the present left untaken, when every lair
// is taken).
// Walls: msgwall/list pages a wall twenty rows at a time, newest first, with its greeting;
// msgwall/send_msg posts to the wall of "a" with the writer's level, names and master dragon as the
// store holds them; msgwall/delete removes a message from the deleter's own wall only (-1 for
// another's wall or a message it does not hold); msgwall/today_msg sets the own wall's greeting.
// A login or resume the store serves says "IS_NEW_PRESENT" "Y" while a present waits untaken, else "N";
// a login says the gift box is there ("INCLUDE_PRESENT_INVENTORY" 1): the presents the server gives
// (the event presents, the welcome gift among them) wait in it to be taken.
#include <string>

#include "AccountLedger.h"
#include "FriendStore.h"
#include "GameDesk.h"
#include "GiftStore.h"
#include "LairDesk.h"
#include "RewardGrant.h"
#include "WallStore.h"

struct cJSON;

namespace server {
class GiftDesk : public GameDesk {
public:
    static constexpr int kPageRows = 10;
    static constexpr int kWallPageRows = 20;

    GiftDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town,
             LairDesk& lairs);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void PutLogin(int account, cJSON* data) override;
    void PutLoginReply(int account, cJSON* reply) override;

private:
    std::string Page(int account, GiftStore::Box box, const char* key, int64_t cursor);
    cJSON* GiftRecord(const GiftStore::Gift& gift);
    cJSON* RewardObject(const GiftStore::Gift& gift);
    std::string AcceptPresent(int account, int64_t presentNo);
    std::string RemovePresent(int account, int64_t presentNo);
    std::string TakeFriendGift(int account, int64_t giftNo);

    std::string WallReply(int account, const std::string& action, const std::string& body);
    std::string WallPage(int viewer, int wallAccount, int page);
    std::string PostMessage(int account, const cJSON* request);
    std::string DeleteMessage(int account, const cJSON* request);
    std::string SetGreeting(int account, const cJSON* request);

    AccountLedger& ledger_;
    LairDesk& lairs_;
    GiftStore gifts_;
    WallStore walls_;
    FriendStore players_;
    RewardGrant rewards_;
};
}  // namespace server
