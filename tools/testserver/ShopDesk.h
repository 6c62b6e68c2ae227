#pragma once
// The game server's shop: decides every buy request (shop/buynplace, buynplace_dragon, buynuse)
// from its own copy of master_shop (the data folder's master_shop.csv): the row must exist and be on
// sale now, its purchase limit not reached for the account, and the account must hold its price.
// shop/limit_list answers with the account's own purchases of limited rows.
// What a purchase spends is kept per account and taken off the status array that the billing desk
// keeps, so the login, billing and shop replies all report the same amounts.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BillingDesk.h"

namespace server {
class ShopDesk {
public:
    ShopDesk(const std::string& root, const BillingDesk& billing);

    bool Handles(const std::string& action) const;
    // The reply to shop/<action> from the account: a refusal, or the fixture's success with the
    // account's status array, the row and its price put in.
    std::string Reply(int account, const std::string& action, const std::string& body,
                      const std::string& fixture);
    std::vector<int> StatusOf(int account) const;

    // lair/unlock and lair/upgrade: the price the client declares is worked out anew and a
    // mismatch refused. Unlock: one ruby per started 3 minutes left on the egg of the lair (as the
    // last lair/list told it; a hatched egg cannot be bought twice); upgrade: the currency and amount of the next expansion step
    // (master_lair_expand.csv, from the login fixture's step on). What they cost is spent like a
    // purchase. lair/list puts in the hatch times of the fixture's lairs ("HATCH_IN" seconds from
    // the request on); the other lair actions answer with their fixtures.
    bool HandlesLair(const std::string& action) const;
    std::string LairReply(int account, const std::string& action, const std::string& body,
                          const std::string& fixture);

private:
    struct Row {
        int currencyType = 0;
        int amount = 0;
        int64_t start = -1;  // local-time seconds; -1: no bound
        int64_t end = -1;
        int limit = 0;
        int periodDays = 0;
    };

    void LoadRows(const std::string& path);
    void LoadLairs(const std::string& root);
    std::string LairList(const std::string& fixture);
    // The fixture's success with the account's status array put in (after what was spent).
    std::string WithStatus(int account, const std::string& fixture, const std::map<std::string, int>& put) const;
    int Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const;
    std::vector<int> StatusLocked(int account) const;
    std::string LimitList(int account) const;

    const BillingDesk& billing_;
    std::map<int, Row> rows_;
    mutable std::mutex mutex_;
    std::map<int, std::map<int, int>> spent_;                    // account -> currency -> amount
    std::map<int, std::map<int, std::vector<int64_t>>> bought_;  // account -> shop id -> times
    std::map<int, int64_t> hatchTimes_;                          // lair number -> hatch time (seconds)
    std::map<int, std::pair<int, int>> expandSteps_;             // step -> currency type, amount
    int loginExpandStep_ = 0;
    std::map<int, int> expandStep_;                              // account -> step reached here
};
}  // namespace server
