#pragma once
// The game server's billing: checks each order's store receipt against the product it claims and
// credits each order at most once into the account's cash. What was paid for is never cut at the
// purse's cap: the part past it waits for the account as a present in its gift box, taken once
// the purse has room. Which orders were credited is kept in
// the store and checked and set inside the action's transaction, so an order is credited once
// across restarts, killed processes and refused commits. Products and event offers come from the
// data folder's billing.json.
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "AccountLedger.h"
#include "GameStore.h"
#include "GiftStore.h"
#include "ServerJson.h"
#include "TownStore.h"

namespace server {
class BillingDesk {
public:
    // root: the data folder (billing.json); the ledger receives the credits, the store keeps the
    // credited orders.
    BillingDesk(const std::string& root, AccountLedger& ledger, GameStore& store, TownStore& town);

    // The reply to billing/<action> ("order", "event_order", "present") from the account, inside
    // the action's transaction.
    std::string Reply(int account, const std::string& action, const std::string& body);
    // {"orders": {order id: times credited}, "cash": {account: cash credited}, "kept": {account: cash
    // kept in the gift box}, "refused": count}, the orders and cash as the store holds them.
    std::string StateJson();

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
    std::string Settle(int buyer, const std::string& orderId, const std::string& productId,
                       const Credit& credit);
    std::string Refuse(int status);
    // A present of `cash` rubies from the buyer (from the game for an own order) in the account's
    // gift box; false when the box did not take it.
    bool KeepInGiftBox(int buyer, int account, int64_t cash);
    std::string OrderReply(int account, const cJSON* body);
    std::string EventOrderReply(int account, const cJSON* body);
    std::string PresentReply(int account, const cJSON* body);

    std::map<std::string, int> products_;                // product id -> cash
    std::map<std::string, int> gifts_;                   // gift product id -> cash for the recipient
    std::map<int, std::pair<std::string, int>> events_;  // event id -> product, cash
    AccountLedger& ledger_;
    GameStore& store_;
    TownStore& town_;
    GiftStore giftBox_;

    std::mutex mutex_;
    int refused_ = 0;  // requests refused, for the tests (decides nothing)
};
}  // namespace server
