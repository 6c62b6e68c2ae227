/*
 * Resets a town's daily counts on its first use in a new server day. The constructor reads the
 * allowances from the sample login, and Renew compares the town's stored day with today before
 * writing them.
 */
#include "DailyCounters.h"

#include "ServerDay.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr const char* kCountedOn = "DAY_OF_DAILY_COUNTS";
constexpr const char* kAllowed[] = {"ARBEIT_POINT", "REMAIN_MATING_CNT"};
}  // namespace

DailyCounters::DailyCounters(const std::string& root) {
    const Json login = ReadLoginFixture(root);
    const cJSON* sample = cJSON_GetObjectItemCaseSensitive(login.get(), "D");
    for (const char* name : kAllowed) {
        // A count that the sample lacks, or holds as negative, is left out and so never renewed.
        const int64_t allowed = JsonInt64(sample, name, -1);
        if (allowed >= 0) allowances_.emplace_back(name, allowed);
    }
}

void DailyCounters::Renew(TownStore& town, int64_t account) const {
    const int64_t today = ServerDay::Today();
    if (account <= 0) return;
    const int64_t countedOn = town.Value(account, kCountedOn, -1);
    if (countedOn == today || !town.Exists(account)) return;
    // A town first met today holds its seeded counts, today's.
    if (countedOn >= 0) {
        for (const auto& [name, allowed] : allowances_) town.SetValue(account, name, allowed);
        // These rows are deleted, not set, so the next read finds no value, as in a fresh town.
        town.Store()
            .Query(
                "DELETE FROM account_value WHERE account_no = ?1 AND name IN "
                "('ARBEIT_REMAIN_COUNT', 'ARBEIT_REMAIN_FOBJECT')")
            .Bind(1, account)
            .Run();
    }
    // Marks the day as done, so later calls today return early and keep the counts already used.
    town.SetValue(account, kCountedOn, today);
}
}  // namespace server
