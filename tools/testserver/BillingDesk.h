#pragma once
// The game server's billing: checks each order's store receipt against the product it claims,
// credits each order at most once into the account's cash in the store, and keeps what it credited
// for the tests to read. Products and event offers come from the data folder's billing.json.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "AccountLedger.h"
#include "ServerJson.h"

namespace server {
class BillingDesk {
public:
    // root: the data folder (billing.json); the ledger receives the credits.
    BillingDesk(const std::string& root, AccountLedger& ledger);

    // The reply to billing/<action> ("order", "event_order", "present") from the account.
    std::string Reply(int account, const std::string& action, const std::string& body);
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
    AccountLedger& ledger_;

    mutable std::mutex mutex_;
    std::map<std::string, int> credited_;  // order id -> times credited (never above 1)
    std::map<int, int> cash_;              // account -> cash credited
    int refused_ = 0;
};
}  // namespace server
