#pragma once
// The game server's shop: decides every buy request (shop/buynplace, buynplace_dragon, buynuse)
// from its own copy of master_shop (the data folder's master_shop.csv): the row must exist and be on
// sale now, its purchase limit not reached for the account, the account must hold its price (which
// grows with the objects of its class the account owns, and for gold dragon slots comes from their
// price table), and what an item used at once grants must not take a currency past its cap.
// shop/limit_list answers with the account's own purchases of limited rows. inven/sell is paid from
// the desk's copy of the field objects' resale prices (master_field_object.csv): the request's
// amount "a" must be that price times the count "c", else the sale is refused.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "ShopPriceBook.h"

namespace server {
class ShopDesk : public GameDesk {
public:
    ShopDesk(const std::string& root, AccountLedger& ledger);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action, const std::string& body,
                      const std::string& fixture) override;

private:
    struct Row {
        int objectKind = 0;
        int objectId = 0;
        std::string tags;  // string_id
        int currencyType = 0;
        int amount = 0;
        int priceModifier = 0;
        int64_t start = -1;  // local-time seconds; -1: no bound
        int64_t end = -1;
        int limit = 0;
        int periodDays = 0;
    };

    void LoadRows(const std::string& path);
    void LoadResalePrices(const std::string& path);
    // The reply to shop/<action>: a refusal, or the fixture's success with the account's status
    // array, the row and its price put in.
    std::string BuyReply(int account, const std::string& action, const std::string& body, const std::string& fixture);
    // The reply to inven/sell {"k","i","c","a"}: a refusal, or the fixture's success with the
    // account's status array after the gold was paid.
    std::string ResaleReply(int account, const std::string& body, const std::string& fixture);
    int Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const;
    int64_t Price(int account, const Row& row) const;
    bool PassesCaps(int account, const Row& row, int64_t price) const;
    void Settle(int account, int shopId, const Row& row, int64_t price, int64_t now);
    std::string LimitList(int account) const;

    AccountLedger& ledger_;
    const ShopPriceBook book_;
    std::map<int, Row> rows_;
    std::map<int, int> resalePrices_;  // field object id -> sell_currency_amount
    mutable std::mutex mutex_;
    std::map<int, std::map<int, int>> placed_;                   // account -> object class -> bought less sold
    std::map<int, int> goldSlots_;                               // account -> gold dragon slots bought
    std::map<int, std::map<int, std::vector<int64_t>>> bought_;  // account -> shop id -> times
};
}  // namespace server
