#pragma once
// The analytics layer: plain functions through which the game reports what players do with money
// and premium currency, how missions go and which errors occur. On this system every report is a
// line of the local analytics log (AnalyticsLog), with ids redacted; nothing leaves the machine.
// A call with an empty name (or before any account report, for the account setters) is skipped.
#include <cstdint>
#include <map>
#include <string>

struct AnalyticsAccountRecord {
    std::string accountId;
    std::string name;
    std::string gameServer;
    int32_t type = 0;
    int32_t level = 0;
};

using AnalyticsAccountHandle = AnalyticsAccountRecord*;
using AnalyticsData = std::map<std::string, std::string>;

// Starts the service with the application key (never written anywhere) and the channel.
void AnalyticsStart(const std::string& appKey, const std::string& channel);
// A custom event; data null sends no data, an empty map an empty one.
void AnalyticsEvent(const std::string& name, const AnalyticsData* data);
inline void AnalyticsEvent(const std::string& name, const AnalyticsData& data) {
    AnalyticsEvent(name, &data);
}

// The account object for an id; null for an empty id. Every account report replaces it.
AnalyticsAccountHandle AnalyticsAccount(const std::string& accountId);
void AnalyticsSetAccountName(AnalyticsAccountHandle account, const std::string& name);
void AnalyticsSetAccountType(AnalyticsAccountHandle account, int32_t type);
void AnalyticsSetLevel(AnalyticsAccountHandle account, int32_t level);
void AnalyticsSetGameServer(AnalyticsAccountHandle account, const std::string& server);
// The logged-in player's account (member number, nickname, login type) at that town level.
void ReportPlayerAccount(int32_t level);

void TrackChargeRequest(const std::string& orderId, const std::string& productId,
                        const std::string& currencyType, const std::string& paymentType,
                        double currencyAmount, double virtualCurrencyAmount);
void TrackChargeSuccess(const std::string& orderId);
// A virtual-currency reward; an empty reason is reported without one.
void TrackReward(const std::string& reason, double amount);
void TrackVirtualPurchase(const std::string& itemName, int32_t count, double unitPrice);
void TrackMissionBegin(const std::string& missionName);
void TrackMissionCompleted(const std::string& missionName);
// The patch manager's status reports: nothing is reported.
void TrackPatchEvent(const std::string& eventName, const std::string& key, const std::string& value,
                     const std::string& extra, bool flag);
