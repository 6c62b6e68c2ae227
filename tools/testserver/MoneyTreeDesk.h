#pragma once
// The game server's money trees, kept in the store:
// - moneytree/hang {a, n, t, m, s}: the player hangs m cash (t is 1, m one of the five amounts the
//   list offers) with a message on the money tree n of town a. A tree takes one hang per cool-down:
//   while money hung less than kHangCooldownSeconds ago is on it, another hang is refused. The
//   hanger pays the cash (only what the tree town's purse has room for; a full purse refuses the
//   hang), the tree's town receives it as a gift, the tree shows the hanger and the
//   amount (its count of hangs by that player going up), and the hang is kept for the history.
// - moneytree/history {p}: the hangs on the player's own trees, newest first, ten a page.
// Refusals change nothing: -1 when the tree or the amount does not allow it, -9 when the cash is
// not held.
#include <cstdint>
#include <string>

#include "AccountLedger.h"
#include "FieldMasterBook.h"
#include "FieldWorkStore.h"
#include "GameDesk.h"
#include "TownStore.h"

namespace server {
class MoneyTreeDesk : public GameDesk {
public:
    static constexpr int64_t kHangCooldownSeconds = 24 * 60 * 60;
    static constexpr int kHistoryPage = 10;

    MoneyTreeDesk(const FieldMasterBook& book, AccountLedger& ledger, TownStore& town, GameStore& store);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;

private:
    std::string Hang(int account, const cJSON* request);
    std::string History(int account, const cJSON* request);
    // Whether money hung on the tree is still in its cool-down at `now`.
    static bool Occupied(const cJSON* tree, int64_t now);

    const FieldMasterBook& book_;
    AccountLedger& ledger_;
    TownStore& town_;
    FieldWorkStore work_;
};
}  // namespace server
