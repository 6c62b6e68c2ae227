#pragma once
#include <cstdint>
#include <string>

// A store product of a limited event offer ("master_event_billing_item.csv").
struct EventBillingItemMasterRecord {
    int32_t event_billing_item_id = 0;
    std::string ios_item_id;
    std::string aos_item_id;
    std::string ios_price_name;
    std::string aos_price_name;
};
