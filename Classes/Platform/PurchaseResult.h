#pragma once
// The one record a purchase ends with, handed to the completion handler.
#include <cstdint>
#include <functional>
#include <string>

// Result codes besides the store's own error codes.
constexpr int64_t kPurchaseOk = 0;
constexpr int64_t kPurchaseNotAllowed = -2000;
constexpr int64_t kPurchaseInvalidProduct = -2001;
constexpr int64_t kPurchaseFailed = -2002;
constexpr int64_t kPurchaseCancelled = -2003;

struct PurchaseResult {
    int64_t errorCode = 0;
    std::string errorDescription;
    std::string productId;
    std::string transactionId;
    std::string receipt;  // Base64; empty unless purchased
    int64_t cashAmount = 0;
    int64_t eventId = -1;
    bool gift = false;
    // The ruby gift's recipient (account number, -1 none) and message, taken when the gift was confirmed.
    int32_t recipientNo = -1;
    std::string giftMessage;
    int32_t buyerNo = -1;  // the game account that bought it; -1 when not known
};

// Returns whether the result is kept for good (a paid purchase: its record is on disk), so the
// store's transaction may be finished. False leaves the transaction to be reported again.
using PurchaseCompletionHandler = std::function<bool(const PurchaseResult&)>;
