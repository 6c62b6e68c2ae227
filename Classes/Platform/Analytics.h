#pragma once
// The analytics account of the local stand-in: it keeps what the game reports and logs that it
// did, never the values themselves (they identify the player).
#include <cstdint>
#include <string>

struct AnalyticsAccountRecord {
    std::string accountId;
    std::string name;
    std::string gameServer;
    int32_t type = 0;
    int32_t level = 0;
};

using AnalyticsAccountHandle = AnalyticsAccountRecord*;

// The account object for an id; null for an empty id.
AnalyticsAccountHandle AnalyticsAccount(const std::string& accountId);
void AnalyticsSetAccountName(AnalyticsAccountHandle account, const std::string& name);
void AnalyticsSetAccountType(AnalyticsAccountHandle account, int32_t type);
void AnalyticsSetLevel(AnalyticsAccountHandle account, int32_t level);
void AnalyticsSetGameServer(AnalyticsAccountHandle account, const std::string& server);
