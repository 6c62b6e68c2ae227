#pragma once
// The store of this system: no real payment is taken. It sells the products it was given at once:
// a payment becomes a purchased transaction with a receipt naming its transaction and product.
// Transactions not yet finished are kept in a file (written atomically, mode 0600) and reported
// again after a restart, as a real store does.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "Platform/PaymentStore.h"

class LinuxPaymentStore : public PaymentStore {
public:
    LinuxPaymentStore(std::string transactionsFile, std::set<std::string> products);

    // The largest transaction list read: the transactions kept, each an id and a product name, take
    // a few tens of kilobytes. A larger file is damaged, unread.
    static constexpr std::uintmax_t kMaxFileBytes = 1024u * 1024u;

    // The receipt bytes of a transaction of this store: {"transaction_id","product_id"} (the
    // purchase sends them in Base64).
    static std::string MakeReceipt(const std::string& transactionId, const std::string& productId);

    bool CanMakePayments() const override { return true; }
    void RequestProducts(const std::vector<std::string>& productIds) override;
    void AddPayment(const std::string& productId) override;
    void FinishTransaction(const std::string& transactionId) override;
    void DeliverPending(PaymentStoreObserver& observer) override;
    std::vector<StoreTransaction> UnfinishedTransactions() const override { return unfinished_; }

private:
    struct Answer {
        bool isProducts = false;
        StoreProductsResponse products;
        StoreTransaction transaction;
    };

    void LoadUnfinished();
    bool SaveUnfinished() const;
    std::string NewTransactionId();

    std::string file_;
    std::set<std::string> products_;
    std::vector<StoreTransaction> unfinished_;
    std::deque<Answer> answers_;
};
