#include "Platform/Analytics.h"

#include "App/Log.h"

namespace {

AnalyticsAccountRecord& CurrentAccount() {
    static AnalyticsAccountRecord account;
    return account;
}

}  // namespace

AnalyticsAccountHandle AnalyticsAccount(const std::string& accountId) {
    if (accountId.empty()) return nullptr;
    CurrentAccount() = AnalyticsAccountRecord{accountId, "", "", 0, 0};
    LogPrintf("analytics: account set\n");
    return &CurrentAccount();
}

void AnalyticsSetAccountName(AnalyticsAccountHandle account, const std::string& name) {
    if (account && !name.empty()) account->name = name;
}

void AnalyticsSetAccountType(AnalyticsAccountHandle account, int32_t type) {
    if (account) account->type = type;
}

void AnalyticsSetLevel(AnalyticsAccountHandle account, int32_t level) {
    if (account) account->level = level;
}

void AnalyticsSetGameServer(AnalyticsAccountHandle account, const std::string& server) {
    if (account && !server.empty()) account->gameServer = server;
}
