#pragma once
// What each account holds, as every game reply reports it: the status array of the account's town
// in the store. Every part of the server that spends or grants currency books it here, inside the
// action's transaction, so the login, billing and game replies all report the same amounts. Energy
// regenerates here too (EnergyClock): every reading of the status array (each check, spend, grant
// and array sent) first catches the energy up to the server's clock and stores it so, and sets the
// next point's time the client counts on from.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HoldingCaps.h"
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
    // Whether a currency number names one of the four above: a grant or spend of any other is
    // refused, not booked to a slot beyond them.
    static constexpr bool IsCurrency(int currency) {
        return currency >= kGoldCurrency && currency <= kHeartCurrency;
    }
    static constexpr size_t kNextEnergyIndex = 6;

    AccountLedger(TownStore& town, const HoldingCaps& caps) : town_(town), caps_(caps) {}

    // The caps every grant of currency and of the bag is held to.
    const HoldingCaps& Caps() const { return caps_; }
    // The town levels a town's XP reaches: energy granted by a reply that raises the level is held
    // to the new level's cap, as the client reads that reply's status array.
    void SetLevelBook(const TownLevelBook* levels) { levels_ = levels; }

    // The status array, its energy caught up to the server's clock (and stored so): the stored
    // town, of which the ledger keeps nothing itself.
    std::vector<int> StatusOf(int account) const;
    // Catches the account's energy up to the clock, as every reading does: before an action, so that
    // what the action itself changes is told apart from what time did.
    void CatchUp(int account) const { StatusOf(account); }
    // Whether the account holds at least the amount of the currency (0 gold, 1 cash, 2 energy, 3 heart).
    bool Holds(int account, int currency, int64_t amount) const;
    // Books a charge; nothing for an amount below 1 (what the account receives goes through Grant).
    void Spend(int account, int currency, int64_t amount);
    // Books what a reward, a harvest, a help, a sale or a purchase pays, within the currency's cap
    // for the town's level (HoldingCaps): the part past the cap is not given, as the client's
    // popups say. Nothing for an amount below 1. The amount booked.
    int64_t Grant(int account, int currency, int64_t amount);
    // What of `amount` the account's purse has room for (Grant's rule), booking nothing.
    int64_t Room(int account, int currency, int64_t amount) const;
    // Adds town XP (a reward, a harvest, a hatch) in 64 bits, held within what the status array
    // carries (the store's rule); the level it reaches is settled after the action. False for a town
    // whose array has no XP or a negative amount.
    bool GrantTownXp(int account, int64_t amount);
    // Whether every currency of a paid action's yield (currency -> amount) fits its purse's cap once
    // `price` of `priceCurrency` is paid: such an action whose yield would pass a cap is refused
    // before anything is charged, as the client's shop and field refuse it before sending.
    bool YieldFits(int account, const std::map<int, int64_t>& yield, int priceCurrency, int64_t price) const;
    // Books an energy pack's energy, which the shop and the bag sell past the level's cap; it is
    // held only to what the purse's energy can count.
    void GrantPackEnergy(int account, int64_t amount);
    // Puts the account's status array as "T" into a reply's data.
    void PutStatus(int account, cJSON* data) const;
    // The fixture's success with the status array and the given numbers put into its "D"; the
    // fixture unchanged when it has no "D".
    std::string WithStatus(int account, const std::string& fixture,
                           const std::map<std::string, int>& put = {}) const;

private:
    // The currency's place in the status array, or the array's size when there is none.
    static size_t SlotOf(int currency);
    // The energy cap the status's town is held to: that of the level its XP reaches.
    int64_t EnergyCap(const std::vector<int>& status) const;
    // Stores the currency's new value; for energy, with the timer a status array carries beside it.
    void Book(int account, int currency, const std::vector<int>& status, int64_t value) const;

    TownStore& town_;
    const HoldingCaps& caps_;
    const TownLevelBook* levels_ = nullptr;
};
}  // namespace server
