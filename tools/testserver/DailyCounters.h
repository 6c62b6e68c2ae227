#pragma once
// The counts of the day a town starts each server day (ServerDay) with again: the helps it may
// give in friends' towns ("ARBEIT_POINT") and the matings other towns may still have with its
// dragons ("REMAIN_MATING_CNT") go back to the sample town's, a town's daily allowance; the helps it
// may receive ("ARBEIT_REMAIN_COUNT") back to a fresh town's. They are
// renewed when first read on a new day: by the account's own action, and by an action of another
// account that reads them (a visit, a help, a mating). Callers hold the action's transaction.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TownStore.h"

namespace server {
class DailyCounters {
public:
    explicit DailyCounters(const std::string& root);

    // Renews the account's counts when they are of an earlier day.
    void Renew(TownStore& town, int64_t account) const;

private:
    std::vector<std::pair<std::string, int64_t>> allowances_;
};
}  // namespace server
