#pragma once
// The game server's event gifts the sample town announces, paid from the store as shown:
// - the login's event presents ("EVENT_PRESENTS", the welcome gift): a new town is made without the
//   currencies they bring (the sample's status is a welcomed town's), and an event task's present
//   is credited to the account with the first login that shows it, which alone carries it; later
//   logins carry no present of that task (its taking is kept in the store, so across a restart too).
//   The sample account, a player welcomed long ago, is shown none;
// - event/share_to_weixin: a share pays the data folder's share rewards (the reply's "E"."WEIXIN",
//   whose kinds other than 98 and 99 the client floats and adds) once a server day; a further
//   share that day answers S 0 with an empty list, so nothing floats that is not paid.
#include <string>

#include "AccountLedger.h"
#include "GameDesk.h"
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
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;
    void PutLogin(int account, cJSON* data) override;
    void PrepareNewTown(cJSON* sample) override;

private:
    AccountLedger& ledger_;
    TownStore& town_;
    RewardGrant rewards_;
    Json shareRewards_;  // the fixture's "E"."WEIXIN"
};
}  // namespace server
