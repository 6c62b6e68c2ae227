#include "AccountLedger.h"

#include "ServerJson.h"

namespace server {
std::vector<int> AccountLedger::StatusOf(int account) const { return town_.Status(account); }

bool AccountLedger::Holds(int account, int currency, int64_t amount) const {
    const std::vector<int> status = StatusOf(account);
    if (currency < 0) return false;
    const size_t index = static_cast<size_t>(kFirstCurrencyIndex) + static_cast<size_t>(currency);
    return index < status.size() && status[index] >= amount;
}

void AccountLedger::Spend(int account, int currency, int64_t amount) {
    if (currency < 0) return;
    const std::vector<int> status = StatusOf(account);
    const size_t index = static_cast<size_t>(kFirstCurrencyIndex) + static_cast<size_t>(currency);
    // An account whose status array stops short of the currency (a sample friend's town) holds none of it
    // yet.
    const int64_t held = index < status.size() ? status[index] : 0;
    town_.SetStatusSlot(account, index, held - amount);
}

void AccountLedger::Grant(int account, int currency, int64_t amount) {
    if (amount <= 0) return;
    if (currency == kEnergy) return levels_.GrantEnergy(town_, account, amount);
    Spend(account, currency, -amount);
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
