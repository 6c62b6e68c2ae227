#pragma once
// The game server's billing: checks each order's store receipt against the product it claims,
// credits each order at most once, and keeps every account's credited cash, which the login reply
// and the billing replies report in the status array. Products and event offers come from the
// data folder's billing.json.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ServerJson.h"

namespace server {
class BillingDesk {
public:
    // root: the data folder (billing.json, replies/auth_login.json for the starting status array).
    explicit BillingDesk(const std::string& root);

    // The reply to billing/<action> ("order", "event_order", "present") from the account.
    std::string Reply(int account, const std::string& action, const std::string& body);
    // The login fixture's status array with the account's credited cash added to its cash.
    std::vector<int> StatusOf(int account) const;
    // The status array the billing replies report, when another desk also changes it (the shop's
    // spending); StatusOf when none is set. Set once, before the server answers.
    void SetReportedStatus(std::function<std::vector<int>(int account)> source) { reported_ = std::move(source); }
    // {"orders": {order id: times credited}, "cash": {account: cash credited}, "refused": count}.
    std::string StateJson() const;

private:
    struct Claim {
        std::string orderId;
        std::string productId;
    };
    struct Credit {
        int account = 0;
        int cash = 0;
    };

    // The receipt's transaction and product; empty when it is no receipt of the store.
    static Claim ReadReceipt(const std::string& base64);
    std::string Settle(int buyer, const std::string& orderId, const Credit& credit);
    std::string Refuse(int status);
    std::string OrderReply(int account, const cJSON* body);
    std::string EventOrderReply(int account, const cJSON* body);
    std::string PresentReply(int account, const cJSON* body);

    std::map<std::string, int> products_;                // product id -> cash
    std::map<std::string, int> gifts_;                   // gift product id -> cash for the recipient
    std::map<int, std::pair<std::string, int>> events_;  // event id -> product, cash
    std::vector<int> baseStatus_;
    std::function<std::vector<int>(int account)> reported_;

    mutable std::mutex mutex_;
    std::map<std::string, int> credited_;  // order id -> times credited (never above 1)
    std::map<int, int> cash_;              // account -> cash credited
    int refused_ = 0;
};
}  // namespace server
