#include "AccountLedger.h"

#include <climits>

#include "EnergyClock.h"
#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
size_t AccountLedger::SlotOf(int currency) {
    return static_cast<size_t>(kFirstCurrencyIndex) + static_cast<size_t>(currency);
}

int64_t AccountLedger::EnergyCap(const std::vector<int>& status) const {
    int level = kLevelIndex < status.size() ? status[kLevelIndex] : 0;
    if (levels_ != nullptr && TownLevelBook::kXpSlot < status.size()) {
        int64_t xp = status[TownLevelBook::kXpSlot];
        level = levels_->Climb(level, xp);
    }
    return caps_.Currency(kEnergy, level);
}

std::vector<int> AccountLedger::StatusOf(int account) const {
    std::vector<int> status = town_.Status(account);
    // A town whose array stops short of the timer (a sample friend's) has no energy to count.
    if (status.size() <= kNextEnergyIndex) return status;
    const size_t energySlot = SlotOf(kEnergy);
    const EnergyClock::Energy held{status[energySlot], status[kNextEnergyIndex]};
    const EnergyClock::Energy now = EnergyClock::Settle(held, EnergyCap(status), NowSeconds());
    if (now == held) return status;
    town_.SetStatusSlot(account, energySlot, now.energy);
    town_.SetStatusSlot(account, kNextEnergyIndex, now.next);
    return town_.Status(account);
}

void AccountLedger::Book(int account, int currency, const std::vector<int>& status, int64_t value) const {
    const size_t index = SlotOf(currency);
    town_.SetStatusSlot(account, index, value);
    if (currency != kEnergy || status.size() <= kNextEnergyIndex) return;
    // The status was caught up at this very clock: settling only starts the timer of a purse that
    // fell below its cap, or stops it at the cap.
    const EnergyClock::Energy settled =
        EnergyClock::Settle({value, status[kNextEnergyIndex]}, EnergyCap(status), NowSeconds());
    town_.SetStatusSlot(account, kNextEnergyIndex, settled.next);
}

bool AccountLedger::Holds(int account, int currency, int64_t amount) const {
    if (currency < 0) return false;
    const std::vector<int> status = StatusOf(account);
    const size_t index = SlotOf(currency);
    return index < status.size() && status[index] >= amount;
}

void AccountLedger::Spend(int account, int currency, int64_t amount) {
    if (!IsCurrency(currency) || amount <= 0) return;
    const std::vector<int> status = StatusOf(account);
    const size_t index = SlotOf(currency);
    // An account whose status array stops short of the currency (a sample friend's town) holds none of it
    // yet.
    const int64_t held = index < status.size() ? status[index] : 0;
    Book(account, currency, status, held - amount);
}

int64_t AccountLedger::Room(int account, int currency, int64_t amount) const {
    if (!IsCurrency(currency)) return 0;
    const std::vector<int> status = StatusOf(account);
    const size_t index = SlotOf(currency);
    const int64_t held = index < status.size() ? status[index] : 0;
    const int level = kLevelIndex < status.size() ? status[kLevelIndex] : 0;
    const int64_t cap = currency == kEnergy ? EnergyCap(status) : caps_.Currency(currency, level);
    return HoldingCaps::PurseRoom(held, amount, cap);
}

int64_t AccountLedger::Grant(int account, int currency, int64_t amount) {
    const int64_t room = Room(account, currency, amount);
    if (room <= 0) return 0;
    const std::vector<int> status = StatusOf(account);
    const size_t index = SlotOf(currency);
    Book(account, currency, status, (index < status.size() ? status[index] : 0) + room);
    return room;
}

bool AccountLedger::GrantTownXp(int account, int64_t amount) {
    const std::vector<int> status = town_.Status(account);
    if (status.size() <= TownLevelBook::kXpSlot || amount < 0) return false;
    town_.SetStatusSlot(account, TownLevelBook::kXpSlot, int64_t{status[TownLevelBook::kXpSlot]} + amount);
    return true;
}

bool AccountLedger::YieldFits(int account, const std::map<int, int64_t>& yield, int priceCurrency,
                              int64_t price) const {
    const std::vector<int> status = StatusOf(account);
    const int level = kLevelIndex < status.size() ? status[kLevelIndex] : 0;
    for (const auto& [currency, amount] : yield) {
        if (amount <= 0 || !IsCurrency(currency)) continue;
        const size_t index = SlotOf(currency);
        const int64_t cap = caps_.Currency(currency, level);
        if (cap < 0 || index >= status.size()) continue;
        const int64_t after = int64_t{status[index]} - (currency == priceCurrency ? price : 0) + amount;
        if (after > cap) return false;
    }
    return true;
}

void AccountLedger::GrantPackEnergy(int account, int64_t amount) {
    const std::vector<int> status = StatusOf(account);
    const size_t index = SlotOf(kEnergy);
    const int64_t held = index < status.size() ? status[index] : 0;
    const int64_t room = HoldingCaps::PurseRoom(held, amount, INT_MAX);
    if (room > 0) Book(account, kEnergy, status, held + room);
}

void AccountLedger::PutStatus(int account, cJSON* data) const {
    cJSON* status = cJSON_CreateArray();
    for (const int value : StatusOf(account)) cJSON_AddItemToArray(status, cJSON_CreateNumber(value));
    cJSON_DeleteItemFromObjectCaseSensitive(data, "T");
    cJSON_AddItemToObject(data, "T", status);
}

std::string AccountLedger::WithStatus(int account, const std::string& fixture,
                                      const std::map<std::string, int>& put) const {
    Json reply = ParseJson(fixture);
    cJSON* data = cJSON_GetObjectItemCaseSensitive(reply.get(), "D");
    if (data == nullptr) return fixture;
    PutStatus(account, data);
    for (const auto& [key, value] : put) {
        cJSON_DeleteItemFromObjectCaseSensitive(data, key.c_str());
        cJSON_AddNumberToObject(data, key.c_str(), value);
    }
    return PrintJson(reply.get());
}
}  // namespace server
