#include "support/PaymentStoreDouble.h"

#include <algorithm>

#include "Platform/LinuxPaymentStore.h"

StoreTransaction PurchasedTransaction(const std::string& transactionId, const std::string& productId) {
    StoreTransaction transaction;
    transaction.transactionId = transactionId;
    transaction.productId = productId;
    transaction.state = kStorePurchased;
    transaction.receipt = LinuxPaymentStore::MakeReceipt(transactionId, productId);
    return transaction;
}

void PaymentStoreDouble::Report(const StoreTransaction& transaction) {
    if (transaction.state == kStorePurchased || transaction.state == kStoreRestored)
        unfinished.push_back(transaction);
    answers_.push_back([transaction](PaymentStoreObserver& o) { o.TransactionsUpdated({transaction}); });
}

void PaymentStoreDouble::RequestProducts(const std::vector<std::string>& productIds) {
    productRequests.push_back(productIds);
    if (failProducts) {
        answers_.push_back([this](PaymentStoreObserver& o) { o.ProductsFailed(failCode, failText); });
        return;
    }
    StoreProductsResponse response;
    if (answerProducts)
        response = answerProducts(productIds);
    else
        response.products = productIds;
    answers_.push_back([response](PaymentStoreObserver& o) { o.ProductsReceived(response); });
}

void PaymentStoreDouble::AddPayment(const std::string& productId) {
    payments.push_back(productId);
    Report(answerPayment ? answerPayment(productId)
                         : PurchasedTransaction("TX" + std::to_string(nextId_++), productId));
}

void PaymentStoreDouble::FinishTransaction(const std::string& transactionId) {
    finished.push_back(transactionId);
    std::erase_if(unfinished, [&](const StoreTransaction& t) { return t.transactionId == transactionId; });
}

void PaymentStoreDouble::DeliverPending(PaymentStoreObserver& observer) {
    while (!answers_.empty()) {
        auto answer = std::move(answers_.front());
        answers_.pop_front();
        answer(observer);
    }
}
