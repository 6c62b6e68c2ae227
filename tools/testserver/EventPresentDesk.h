#pragma once
// The game server's event gifts the sample town announces, paid from the store as shown:
// - the login's event presents ("EVENT_PRESENTS", the welcome gift) go into the gift box: the login
//   itself carries none (the box is on, and a client with the box does not read them). A new town
//   holds the sample's status; an event task's present is put in the account's box by its first
//   login, which announces it with the box's new-gift mark, and is credited on top when the player
//   takes it there, once. A task's present is given
//   once (kept in the store, so across a restart too). The sample account, a player welcomed long
//   ago, is given none;
// - event/share_to_weixin: a share pays the data folder's share rewards (the reply's "E"."WEIXIN",
//   whose kinds other than 98 and 99 the client floats and adds) once a server day; a further
//   share that day answers S 0 with an empty list, so nothing floats that is not paid;
// - the town-level events of the data folder (town_level_events.json, "TOWN_LEVEL_UP"): an action
//   that raises the town to an event's level pays the event's rewards in its transaction, once per
//   account and event (kept in the store), and tells them in the reply's "E"."TOWN_LEVEL_UP". The
//   reply's status array holds the currencies paid (the client only floats them when it shows the
//   event); the items the client adds to its inventory itself.
#include <string>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "GiftStore.h"
#include "RewardGrant.h"
#include "ServerJson.h"
#include "TownStore.h"

namespace server {
class EventPresentDesk : public GameDesk {
public:
    EventPresentDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "event" && action == "share_to_weixin";
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void PutLogin(int account, cJSON* data) override;
    void PutLevelReached(int account, int before, int level, cJSON* reply) override;

private:
    // Pays the event's rewards the store keeps; the rewards paid, as the reply tells them.
    Json PayLevelEvent(int account, const cJSON* event);

    // Puts the event present into the account's gift box; false when it is not a reward the box can pay.
    bool PutInGiftBox(int account, const cJSON* present, int64_t now);

    AccountLedger& ledger_;
    TownStore& town_;
    GiftStore gifts_;
    RewardGrant rewards_;
    Json shareRewards_;  // the fixture's "E"."WEIXIN"
    Json levelEvents_;   // the data folder's town-level events, an array
};
}  // namespace server
