/*
 * Plays a payment store without any payment: requests and purchases are decided at once, but their
 * answers wait in a queue until DeliverPending hands them to the observer in order. A purchased
 * transaction also joins the unfinished list, which is written to the file whenever it changes. It
 * stays there until FinishTransaction is called with its id. The constructor reads that list back
 * and queues its transactions ahead of any new answer, so a purchase cut short by the end of the
 * process is reported again.
 */
#include "Platform/LinuxPaymentStore.h"

#include <cjson/cJSON.h>
#include <openssl/rand.h>

#include <algorithm>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Platform/PlatformJson.h"
#include "Platform/PurchaseCheckpoint.h"

namespace {
// A damaged file must not make the store report thousands of transactions.
constexpr int32_t kMaxKeptTransactions = 256;
}  // namespace

LinuxPaymentStore::LinuxPaymentStore(std::string transactionsFile, std::set<std::string> products)
    : file_(std::move(transactionsFile)), products_(std::move(products)) {
    LoadUnfinished();
    // A real store reports the transactions left unfinished by an earlier run once it starts.
    for (const StoreTransaction& transaction : unfinished_) answers_.push_back({false, {}, transaction});
}

std::string LinuxPaymentStore::MakeReceipt(const std::string& transactionId, const std::string& productId) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "transaction_id", transactionId.c_str());
    cJSON_AddStringToObject(root, "product_id", productId.c_str());
    return PrintJsonAndFree(root);
}

// One request gives one answer, even for an empty list. With products a and b on sale, a request
// for a and c answers a as a product and c as an invalid id.
void LinuxPaymentStore::RequestProducts(const std::vector<std::string>& productIds) {
    Answer answer;
    answer.isProducts = true;
    for (const std::string& id : productIds)
        (products_.count(id) ? answer.products.products : answer.products.invalidIds).push_back(id);
    answers_.push_back(std::move(answer));
}

std::string LinuxPaymentStore::NewTransactionId() {
    unsigned char bytes[8] = {};
    RAND_bytes(bytes, sizeof(bytes));
    static const char kHex[] = "0123456789ABCDEF";
    std::string id = "LX";
    // Each byte gives two digits, high half first: 0x3F becomes "3F". The id is thus "LX" and 16
    // digits.
    for (unsigned char b : bytes) {
        id += kHex[b >> 4];
        id += kHex[b & 15];
    }
    return id;
}

void LinuxPaymentStore::AddPayment(const std::string& productId) {
    StoreTransaction transaction;
    transaction.productId = productId;
    if (!products_.count(productId)) {
        // A failed payment gets no transaction id and never joins the unfinished list, so it is
        // reported once and not again after a restart.
        transaction.state = kStoreFailed;
        transaction.errorText = "unknown product";
        answers_.push_back({false, {}, transaction});
        return;
    }
    transaction.transactionId = NewTransactionId();
    transaction.state = kStorePurchased;
    transaction.receipt = MakeReceipt(transaction.transactionId, productId);
    // Listed and saved before the answer is queued: if the process ends before delivery, the next
    // start finds the transaction in the file. A failed write is only logged; the purchase goes
    // on, and the next save writes the whole list again.
    unfinished_.push_back(transaction);
    if (!SaveUnfinished()) LogPrintf("store: the transaction list could not be written\n");
    PurchaseCheckpoint("paid");
    answers_.push_back({false, {}, transaction});
}

void LinuxPaymentStore::FinishTransaction(const std::string& transactionId) {
    std::erase_if(unfinished_, [&](const StoreTransaction& t) { return t.transactionId == transactionId; });
    if (!SaveUnfinished()) LogPrintf("store: the transaction list could not be written\n");
}

void LinuxPaymentStore::DeliverPending(PaymentStoreObserver& observer) {
    while (!answers_.empty()) {
        // The answer is taken off the queue before the observer runs, so the observer may itself
        // add or finish payments. Answers queued meanwhile are delivered by this same loop.
        Answer answer = std::move(answers_.front());
        answers_.pop_front();
        if (answer.isProducts)
            observer.ProductsReceived(answer.products);
        else
            observer.TransactionsUpdated({answer.transaction});
    }
}

void LinuxPaymentStore::LoadUnfinished() {
    if (IsFileLargerThan(file_, kMaxFileBytes)) {
        LogPrintf("store: the transaction list is damaged; it is left as it is\n");
        return;
    }
    FileDataPtr data = LoadFileAtPath(file_, kMaxFileBytes);
    if (!data || data->size == 0) return;
    PropertyTree tree;
    if (!tree.Parse(data->view())) {
        LogPrintf("store: the transaction list is damaged; it is left as it is\n");
        return;
    }
    // Of 300 rows only the first 256 are looked at; a row without a transaction id is then
    // dropped.
    const int32_t count = std::min(tree.GetArraySize("transactions"), kMaxKeptTransactions);
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* row = tree.GetObject("transactions", i);
        if (!row) continue;
        StoreTransaction transaction;
        transaction.transactionId = row->GetString("transaction_id");
        transaction.productId = row->GetString("product_id");
        // Neither state nor receipt is in the file: only purchased transactions are ever listed,
        // and the receipt follows from the two ids.
        transaction.state = kStorePurchased;
        transaction.receipt = MakeReceipt(transaction.transactionId, transaction.productId);
        if (!transaction.transactionId.empty()) unfinished_.push_back(transaction);
    }
}

bool LinuxPaymentStore::SaveUnfinished() const {
    cJSON* root = cJSON_CreateObject();
    cJSON* list = cJSON_AddArrayToObject(root, "transactions");
    for (const StoreTransaction& t : unfinished_) {
        cJSON* row = cJSON_CreateObject();
        cJSON_AddStringToObject(row, "transaction_id", t.transactionId.c_str());
        cJSON_AddStringToObject(row, "product_id", t.productId.c_str());
        // The list takes over the row and the root owns the list, so freeing the root after
        // printing frees them all.
        cJSON_AddItemToArray(list, row);
    }
    return WriteFileAtomically(file_, PrintJsonAndFree(root), kPrivateFileMode);
}
