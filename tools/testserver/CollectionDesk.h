#pragma once
// The game server's collection book: collection/reward {"i"} completes a set of
// master_collection.csv for the account when its town holds every item the set asks for (items,
// balls, collection items, and currencies): those are taken from the store and the set's reward is
// delivered (a currency or town XP into the status array, an item into the inventory, balls or
// collection). An event set (collection_type 1) is completed once; a second claim is refused (-1),
// as is a set whose items are not all held, and nothing changes.
#include <map>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "TownStore.h"

namespace server {
class CollectionDesk : public GameDesk {
public:
    CollectionDesk(const std::string& root, GameStore& store, TownStore& town, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "collection" && action == "reward";
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    struct Need {
        int kind = 0;
        int id = 0;
        int count = 0;
    };
    struct Set {
        bool once = false;
        int rewardKind = -1;
        int rewardId = 0;
        int rewardCount = 0;
        std::vector<Need> needs;
    };

    bool Claimed(int account, int setId);
    bool TakeNeeds(int account, const Set& set);

    GameStore& store_;
    AccountLedger& ledger_;
    RewardGrant grant_;
    std::map<int, Set> sets_;
};
}  // namespace server
