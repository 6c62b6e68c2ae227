/*
 * Turns calls about accounts, charges, rewards, purchases and missions into named records with
 * text fields for AnalyticsLog. The account functions share one record that lasts as long as the
 * process: AnalyticsAccount fills it and returns its address, and the setters change it and report
 * the changed field. An account must therefore be reported before its details are set.
 * ReportPlayerAccount runs that whole sequence for the current player.
 */
#include "Platform/Analytics.h"

#include "App/TextFormat.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/TandrelManager.h"

namespace {

// A function-local static, so its address never changes and handles given out earlier stay valid
// pointers.
AnalyticsAccountRecord& CurrentAccount() {
    static AnalyticsAccountRecord account;
    return account;
}

// Turns true at the first account report and is not reset here.
bool& HasAccount() {
    static bool has = false;
    return has;
}

// The handle is usable only once an account report made the object.
bool Usable(AnalyticsAccountHandle account) { return account && HasAccount(); }

// Amounts are written with two decimals: 12.5 becomes "12.50".
std::string Number(double value) { return FormatText("%.2f", value); }

void Report(const std::string& report, const AnalyticsLog::Fields& fields) {
    AnalyticsLog::Get().Record(report, fields);
}

void ReportAccount(const char* what, const std::string& value) {
    // The id comes from the shared record, so each detail line names the account it belongs to.
    Report("account", {{"account", CurrentAccount().accountId}, {what, value}});
}

}  // namespace

void AnalyticsStart(const std::string& appKey, const std::string& channel) {
    // The key is tested for being empty and goes no further; it must not be added to the fields.
    if (appKey.empty()) return;
    Report("start", {{"channel", channel}, {"type", "1"}});
}

void AnalyticsEvent(const std::string& name, const AnalyticsData* data) {
    if (name.empty()) return;
    AnalyticsLog::Get().Record("event", {{"name", name}}, data);
}

AnalyticsAccountHandle AnalyticsAccount(const std::string& accountId) {
    if (accountId.empty()) return nullptr;
    // Replaces the whole record, so name, server, type and level of the previous account do not
    // carry over. Older handles point to the same record and now mean the new account.
    CurrentAccount() = AnalyticsAccountRecord{accountId, "", "", 0, 0};
    HasAccount() = true;
    Report("account", {{"account", accountId}});
    return &CurrentAccount();
}

void AnalyticsSetAccountName(AnalyticsAccountHandle account, const std::string& name) {
    // An empty name leaves the stored one unchanged and writes no line.
    if (!Usable(account) || name.empty()) return;
    account->name = name;
    ReportAccount("name", name);
}

void AnalyticsSetAccountType(AnalyticsAccountHandle account, int32_t type) {
    // Numbers have no empty value to skip, so a type of 0 is stored and reported.
    if (!Usable(account)) return;
    account->type = type;
    ReportAccount("type", std::to_string(type));
}

void AnalyticsSetLevel(AnalyticsAccountHandle account, int32_t level) {
    if (!Usable(account)) return;
    account->level = level;
    ReportAccount("level", std::to_string(level));
}

void AnalyticsSetGameServer(AnalyticsAccountHandle account, const std::string& server) {
    if (!Usable(account) || server.empty()) return;
    account->gameServer = server;
    ReportAccount("gameServer", server);
}

void TrackChargeRequest(const std::string& orderId, const std::string& productId,
                        const std::string& currencyType, const std::string& paymentType,
                        double currencyAmount, double virtualCurrencyAmount) {
    if (orderId.empty()) return;
    Report("chargeRequest", {{"order", orderId},
                             {"product", productId},
                             {"currencyType", currencyType},
                             {"paymentType", paymentType},
                             {"currencyAmount", Number(currencyAmount)},
                             {"virtualCurrencyAmount", Number(virtualCurrencyAmount)}});
}

void TrackChargeSuccess(const std::string& orderId) {
    if (orderId.empty()) return;
    // Carries the order id alone; product and amounts are in the chargeRequest record with the
    // same order.
    Report("chargeSuccess", {{"order", orderId}});
}

void TrackReward(const std::string& reason, double amount) {
    AnalyticsLog::Fields fields = {{"amount", Number(amount)}};
    // Unlike the other Track calls, an empty name does not drop the report, because the amount
    // still counts; just the reason field is left out.
    if (!reason.empty()) fields["reason"] = reason;
    Report("reward", fields);
}

void TrackVirtualPurchase(const std::string& itemName, int32_t count, double unitPrice) {
    if (itemName.empty()) return;
    Report("itemPurchase",
           {{"item", itemName}, {"count", std::to_string(count)}, {"price", Number(unitPrice)}});
}

void TrackMissionBegin(const std::string& missionName) {
    if (missionName.empty()) return;
    Report("missionBegin", {{"mission", missionName}});
}

void TrackMissionCompleted(const std::string& missionName) {
    if (missionName.empty()) return;
    Report("missionCompleted", {{"mission", missionName}});
}

void TrackPatchEvent(const std::string&, const std::string&, const std::string&, const std::string&, bool) {}

void ReportPlayerAccount(int32_t level) {
    const TandrelManager& platform = TandrelManager::Get();
    // Must come first, as it resets the record the setters fill. With a nickname present, one call
    // writes five account lines: id, name, type, level and server.
    AnalyticsAccountHandle account = AnalyticsAccount(std::to_string(platform.memberNo));
    AnalyticsSetAccountName(account, platform.nickname);
    // Maps login type 0 to account type 1 and any other login type to 0.
    AnalyticsSetAccountType(account, platform.loginType == 0 ? 1 : 0);
    AnalyticsSetLevel(account, level);
    AnalyticsSetGameServer(account, "中国大陆");
}
