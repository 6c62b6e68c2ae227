/*
 * Holds one row as plain data, numbers starting at 0 and texts empty, with separate ids and price
 * names for ios, aos and gift.
 */
#pragma once
#include <cstdint>
#include <string>

// A store product behind a shop currency pack ("master_billing_item.csv").
struct BillingItemMasterRecord {
    int32_t shop_id = 0;
    std::string ios_item_id;
    std::string aos_item_id;
    std::string gift_item_id;
    std::string gift_name;
    std::string gift_icon;
    int32_t currency_type = 0;
    int32_t currency_amount = 0;
    int32_t currency_gift_amount = 0;
    std::string ios_price_name;
    std::string aos_price_name;
    std::string gift_price_name;
};
