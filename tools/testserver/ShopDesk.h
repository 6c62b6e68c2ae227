#pragma once
// The game server's shop: decides every buy request (shop/buynplace, buynplace_dragon, buynuse)
// from its own copy of master_shop (the data folder's master_shop.csv) and the account's town in
// the store: the row must exist and be on sale now, its purchase limit not reached for the account,
// the account must hold its price (which grows with the objects of its class the town holds,
// standing or stored, and for gold dragon slots comes from their price table), and what a row used
// at once delivers (a currency, an item's grants, a package's contents) must not take a currency or
// a bag entry past its cap (HoldingCaps; an energy pack alone may carry energy past the level's). A purchase
// is charged, recorded and delivered to the store: the building, or the dragon and the spot it stands on,
// with new numbers, the item's effect, the currency or the slot. A dragon beyond the town's slots is refused
// (-9), and a building or dragon that does not fit where it is asked (FieldOccupancy: a taken cell, locked
// land, off the grid, a direction other than 0 or 1) is refused (-2), before anything is charged. A row the
// client's shop does not sell the account (hidden, for a newer app version than the one its login named, or
// locked below its required_town_level) is refused (-1) with nothing taken, as the client judges it from the
// same columns. shop/limit_list answers with the account's purchases of limited rows. inven/sell is paid from
// the field objects' resale prices (master_field_object.csv): the request's amount "a" must be that price
// times the count "c" of the stored objects.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "AccountLedger.h"
#include "AppVersion.h"
#include "FieldOccupancy.h"
#include "GameDesk.h"
#include "ItemEffects.h"
#include "ShopPriceBook.h"
#include "TownStore.h"

namespace server {
class ShopDesk : public GameDesk {
public:
    ShopDesk(const std::string& root, AccountLedger& ledger, TownStore& town, ItemEffects::Boxes boxes);

    bool Handles(const std::string& category, const std::string& action) const override;
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void NoteLoginRequest(int account, const cJSON* request) override;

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
        std::string stats;
        // What the client's shop asks of a row before it lists and sells it: listed (visible),
        // for the client's app version or an older one, and the town's level reached.
        bool visible = true;
        std::optional<AppVersion> version;  // nothing: a version no client reads, never listed
        int requiredLevel = 0;
    };

    void LoadRows(const std::string& path);
    void LoadResalePrices(const std::string& path);
    // The reply to shop/<action>: a refusal, or the success with the account's status array, the
    // row, its price and what it delivered.
    std::string BuyReply(int account, const std::string& action, const std::string& body);
    // The reply to inven/sell {"k","i","c","a"}: a refusal, or the success with the account's
    // status array after the stored objects went and the gold was paid.
    std::string ResaleReply(int account, const std::string& body);
    // Whether the client's shop offers the row to the account (Row's visible, version, level).
    bool Sells(int account, const Row& row) const;
    int Refusal(const std::string& action, const Row* row, int account, int shopId, int64_t now) const;
    int64_t Price(int account, const Row& row) const;
    // Whether what a placing buy sets down fits where it asks on the account's field.
    bool Fits(int account, const std::string& action, const Row& row, const cJSON* request) const;
    // Whether what a buynuse row delivers, after its price, stays within every cap it reaches.
    bool PassesCaps(int account, const Row& row, int64_t price) const;
    // Stores what the row delivers and puts it into the reply's data; false when it cannot be.
    bool Deliver(int account, const std::string& action, const Row& row, const cJSON* request, cJSON* data);
    bool DeliverDragon(int account, const Row& row, const cJSON* request, cJSON* data);
    bool DeliverItem(int account, const Row& row, const cJSON* request, cJSON* data);
    std::string LimitList(int account) const;

    AccountLedger& ledger_;
    TownStore& town_;
    const ShopPriceBook book_;
    ItemEffects effects_;
    const FieldOccupancy occupancy_;
    std::map<int, Row> rows_;
    std::map<int, int> resalePrices_;  // field object id -> sell_currency_amount
    int goldSlotLimit_ = 0;            // the constants' MAX_DRAGON_SLOT_TYPE_GOLD_CNT
    // The app version each account's last login named; a login that named none readable runs the
    // newest app version the server serves patches for.
    std::map<int, std::optional<AppVersion>> appVersions_;
    std::optional<AppVersion> servedVersion_;
};
}  // namespace server
