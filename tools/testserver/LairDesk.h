#pragma once
// The game server's lair requests: lair/unlock and lair/upgrade work the price the client declares
// out anew and refuse a mismatch. Unlock: one ruby per started 3 minutes left on the egg of the lair
// (as the last lair/list told it; a hatched egg cannot be bought twice); upgrade: the currency and
// amount of the next expansion step (master_lair_expand.csv) after the account's stored step, which
// it then advances in the store.
// What they cost is spent from the account. lair/list puts in the hatch times of the fixture's
// lairs ("HATCH_IN" seconds from the request on); the other lair actions answer with their fixtures.
// The eggs' other end, the matings: mating/request is refused (-5) unless "tc" is the first ten
// costume parts of the partner as the server knows it (the login's own dragons), and starts both
// cool-downs for the longest egg of its fixture; mating/unlock works its price out anew (one ruby
// per started 2 minutes left on each of the two dragons, as the login and the matings here left
// them), refuses a mismatch and nothing to end (-1), and spends it.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "TownStore.h"

namespace server {
class LairDesk : public GameDesk {
public:
    LairDesk(const std::string& root, AccountLedger& ledger, TownStore& town);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;

private:
    std::string LairList(const std::string& fixture);
    std::string Unlock(int account, int lairNo, int declared, const std::string& fixture);
    std::string Upgrade(int account, int currency, int amount, const std::string& fixture);
    std::string Mate(int account, const cJSON* request, const std::string& fixture);
    std::string EndCooldowns(int account, const cJSON* request, const std::string& fixture);
    int64_t CooldownEnd(int dragonNo) const;

    AccountLedger& ledger_;
    TownStore& town_;
    std::mutex mutex_;
    std::map<int, int64_t> hatchTimes_;               // lair number -> hatch time (seconds)
    std::map<int, std::pair<int, int>> expandSteps_;  // step -> currency type, amount
    std::map<int, std::string> partnerCostumes_;  // the login's dragons: number -> first ten parts
    std::map<int, int64_t> cooldownEnds_;         // dragon number -> mating cool-down end (seconds)
};
}  // namespace server
