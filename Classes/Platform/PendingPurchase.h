#pragma once
// A paid store purchase the game server has not confirmed yet; one file per order in
// Documents/billOrder.
#include <cstdint>
#include <string>

struct PendingPurchase {
    std::string orderId;  // the store transaction id; names the file
    std::string pid;      // store product id
    std::string tr;       // Base64 receipt (may be empty)
    bool gift = false;
    int32_t idEvent = -1;
    // The last (re)queueing in steady-clock seconds: on the device's date at the run's start, then
    // counted on whatever the device's clock is set to.
    int64_t recentSendTime = 0;
    // A gift's recipient (account number, -1 none) and message, fixed when the gift was confirmed.
    int32_t recipientNo = -1;
    std::string giftMessage;
    // The buyer's game account; only that account sends the record. -1 for a record written before
    // records named their buyer: it belongs to the first account that sends it.
    int32_t accountNo = -1;
    bool loaded = false;  // read back from its file rather than made by a purchase just now; not written
};
