#pragma once
// What each account holds, as every game reply reports it: the status array of the account's town
// in the store. Every part of the server that spends or grants currency books it here, inside the
// action's transaction, so the login, billing and game replies all report the same amounts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TownLevelBook.h"
#include "TownStore.h"

struct cJSON;

namespace server {
class AccountLedger {
public:
    // Gold, cash, energy and heart follow level and XP in the status array.
    static constexpr int kFirstCurrencyIndex = 2;
    static constexpr size_t kLevelIndex = 0;
    static constexpr int kGoldCurrency = 0;
    static constexpr int kCashCurrency = 1;
    static constexpr int kEnergy = 2;
    static constexpr int kHeartCurrency = 3;

    AccountLedger(TownStore& town, const TownLevelBook& levels) : town_(town), levels_(levels) {}

    std::vector<int> StatusOf(int account) const;
    // Whether the account holds at least the amount of the currency (0 gold, 1 cash, 2 energy, 3 heart).
    bool Holds(int account, int currency, int64_t amount) const;
    // Books a charge; a negative amount is a grant, booked whole (an energy pack may pass the cap).
    void Spend(int account, int currency, int64_t amount);
    // Books what a reward, a harvest or a help pays: energy stops at the cap of the town's level,
    // as the client adds it; nothing for an amount below 1.
    void Grant(int account, int currency, int64_t amount);
    // Puts the account's status array as "T" into a reply's data.
    void PutStatus(int account, cJSON* data) const;
    // The fixture's success with the status array and the given numbers put into its "D"; the
    // fixture unchanged when it has no "D".
    std::string WithStatus(int account, const std::string& fixture,
                           const std::map<std::string, int>& put = {}) const;

private:
    TownStore& town_;
    const TownLevelBook& levels_;
};
}  // namespace server
