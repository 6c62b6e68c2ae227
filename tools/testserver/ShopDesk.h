#pragma once
// The game server's shop: decides every buy request (shop/buynplace, buynplace_dragon, buynuse)
// from its own copy of master_shop (the data folder's master_shop.csv): the row must exist and be on
// sale now, its purchase limit not reached for the account, the account must hold its price (which
// grows with the objects of its class the account owns, and for gold dragon slots comes from their
// price table), and what an item used at once grants must not take a currency past its cap.
// shop/limit_list answers with the account's own purchases of limited rows. inven/sell is paid from
// the desk's copy of the field objects' resale prices (master_field_object.csv): the request's
// amount "a" must be that price times the count "c", else the sale is refused.
// What a purchase spends is kept per account and taken off the status array that the billing desk
// keeps, so the login, billing and shop replies all report the same amounts.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BillingDesk.h"
#include "ShopPriceBook.h"

struct cJSON;

namespace server {
class ShopDesk {
public:
    ShopDesk(const std::string& root, const BillingDesk& billing);

    bool Handles(const std::string& action) const;
    // The reply to shop/<action> from the account: a refusal, or the fixture's success with the
    // account's status array, the row and its price put in.
    std::string Reply(int account, const std::string& action, const std::string& body,
                      const std::string& fixture);
    std::vector<int> StatusOf(int account) const;
    // The reply to inven/sell {"k","i","c","a"}: a refusal, or the fixture's success with the
    // account's status array after the gold was paid.
    std::string ResaleReply(int account, const std::string& body, const std::string& fixture);

    // The dragon requests whose success depends on what was asked: dragon/master names the chosen
    // dragon, dragon/get_dragoninven places the asked dragon where it was asked,
    // dragon/add_dragoninven is refused (-1) without the slot's rubies, which it then spends, and
    // dragon/change_ball and dragon/sell_dragoninven are refused (-1) for a ball the account no
    // longer holds or a stored dragon it no longer has (the login's lists, less what was spent).
    bool HandlesDragon(const std::string& action) const;
    std::string DragonReply(int account, const std::string& action, const std::string& body,
                            const std::string& fixture);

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
    // Puts the account's status array into the reply's data as "T".
    void PutStatus(int account, cJSON* data) const;
    void LoadLoginHoldings(const std::string& path);
    std::string ChangeBall(int account, int ballId, const std::string& fixture);
    int Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const;
    int64_t Price(int account, const Row& row) const;
    bool PassesCaps(int account, const Row& row, int64_t price) const;
    void Settle(int account, int shopId, const Row& row, int64_t price, int64_t now);
    std::vector<int> StatusLocked(int account) const;
    std::string LimitList(int account) const;

    const BillingDesk& billing_;
    const ShopPriceBook book_;
    std::map<int, Row> rows_;
    std::map<int, int> resalePrices_;  // field object id -> sell_currency_amount
    mutable std::mutex mutex_;
    std::map<int, std::map<int, int64_t>> spent_;                // account -> currency -> amount (grants < 0)
    std::map<int, std::map<int, int>> placed_;                   // account -> object class -> bought
    std::map<int, int> goldSlots_;                               // account -> gold dragon slots bought
    std::map<int, std::map<int, std::vector<int64_t>>> bought_;  // account -> shop id -> times
    std::map<int, int> loginBalls_;                              // ball id -> count at login
    std::vector<int> loginStoredDragons_;                        // dragon numbers at login
    std::map<int, std::map<int, int>> ballsUsed_;                // account -> ball id -> count
    std::map<int, std::vector<int>> dragonsSold_;                // account -> stored dragons sold
};
}  // namespace server
