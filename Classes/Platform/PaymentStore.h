#pragma once
// The platform's store as the purchase code sees it: product requests, payments, the transaction
// queue with its observer, finishing a transaction and the receipt. Answers never arrive inside a
// call: the store keeps them until DeliverPending, which the frame step calls on the main thread.
#include <string>
#include <vector>

// Transaction states as the store reports them.
enum StoreTransactionState {
    kStorePurchasing = 0,
    kStorePurchased = 1,
    kStoreFailed = 2,
    kStoreRestored = 3,
    kStoreDeferred = 4
};

// The store's error code of a payment the player cancelled.
constexpr int kStorePaymentCancelled = 2;

struct StoreTransaction {
    std::string transactionId;
    std::string productId;
    int state = kStorePurchasing;
    int errorCode = 0;      // failed transactions
    std::string errorText;  // the store's localised error text
    std::string receipt;    // the transaction's own receipt bytes (purchased transactions)
};

struct StoreProductsResponse {
    std::vector<std::string> products;    // product ids the store sells, in its order
    std::vector<std::string> invalidIds;  // asked-for ids it does not sell
};

class PaymentStoreObserver {
public:
    virtual ~PaymentStoreObserver() = default;
    virtual void ProductsReceived(const StoreProductsResponse& response) = 0;
    virtual void ProductsFailed(int errorCode, const std::string& errorText) = 0;
    virtual void TransactionsUpdated(const std::vector<StoreTransaction>& transactions) = 0;
};

class PaymentStore {
public:
    virtual ~PaymentStore() = default;
    virtual bool CanMakePayments() const = 0;
    virtual void RequestProducts(const std::vector<std::string>& productIds) = 0;
    virtual void AddPayment(const std::string& productId) = 0;
    // The transaction leaves the queue for good; an unfinished one is reported again at the next start.
    virtual void FinishTransaction(const std::string& transactionId) = 0;
    // The application's receipt file, "" when the store keeps none.
    virtual std::string BundleReceipt() const { return {}; }
    // Hands what arrived since the last call to the observer, on the calling (main) thread.
    virtual void DeliverPending(PaymentStoreObserver& observer) = 0;
    // Transactions the store holds that were never finished.
    virtual std::vector<StoreTransaction> UnfinishedTransactions() const = 0;
};
