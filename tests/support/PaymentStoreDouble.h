#pragma once
// A scripted store: the test says whether payments are allowed, how the next product request is
// answered, and which transactions the queue reports; the double records payments and finishes.
// Nothing reaches the purchase code before DeliverPending, as with a real store.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Platform/PaymentStore.h"

class PaymentStoreDouble : public PaymentStore {
public:
    bool canMakePayments = true;
    // How a product request is answered; by default every asked id is sold.
    std::function<StoreProductsResponse(const std::vector<std::string>&)> answerProducts;
    bool failProducts = false;
    int failCode = 0;
    std::string failText;
    // How a payment ends; by default purchased with a receipt of the Linux store's form.
    std::function<StoreTransaction(const std::string& productId)> answerPayment;
    std::string bundleReceipt;

    std::vector<std::vector<std::string>> productRequests;
    std::vector<std::string> payments;
    std::vector<std::string> finished;
    std::vector<StoreTransaction> unfinished;

    // Makes the queue report the transaction at the next delivery (a transaction of an earlier run).
    void Report(const StoreTransaction& transaction);

    bool CanMakePayments() const override { return canMakePayments; }
    void RequestProducts(const std::vector<std::string>& productIds) override;
    void AddPayment(const std::string& productId) override;
    void FinishTransaction(const std::string& transactionId) override;
    std::string BundleReceipt() const override { return bundleReceipt; }
    void DeliverPending(PaymentStoreObserver& observer) override;
    std::vector<StoreTransaction> UnfinishedTransactions() const override { return unfinished; }

private:
    std::deque<std::function<void(PaymentStoreObserver&)>> answers_;
    int nextId_ = 1;
};

// A purchased transaction with the Linux store's receipt.
StoreTransaction PurchasedTransaction(const std::string& transactionId, const std::string& productId);
