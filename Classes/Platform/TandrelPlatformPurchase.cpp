// The platform object's store dialogue: product request, payment, transaction updates and the one
// result each purchase ends with.
#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdlib>

#include "App/DeviceInfo.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Platform/Analytics.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/PlatformJson.h"
#include "Platform/PurchaseCheckpoint.h"
#include "Platform/TandrelPlatformIOS.h"

namespace {
constexpr const char* kNotAllowedText = "您的设备不支持应用程序内购，请在“设置”中开启内购";
constexpr const char* kInvalidProductText = "无效的产品ID";

// The saved purchase has this one path: SaveUnderWay writes it, LoadUnderWay reads it, and
// DeliverStoreEvents, FinishRecorded and DeliverResult remove it.
std::string UnderWayPath() { return GetDocumentsPath(TandrelPlatformIOS::kPurchaseUnderWayFile); }

// The last piece needs no step of its own: past the last comma find gives npos, which min turns
// into the text's size. Empty pieces are dropped, so "a,,b" gives "a" and "b", and an empty text
// gives an empty list.
std::vector<std::string> SplitProductIds(const std::string& text) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t comma = std::min(text.find(',', start), text.size());
        if (comma > start) ids.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return ids;
}
}  // namespace

void TandrelPlatformIOS::SetPaymentStore(std::unique_ptr<PaymentStore> store) {
    store_ = std::move(store);
    // The first delivery of the new store counts again as its report on an earlier run, so
    // DeliverStoreEvents may drop a saved purchase that this store does not mention.
    storeDelivered_ = false;
    LoadUnderWay();
}

void TandrelPlatformIOS::SetUnclaimedTransactionHandler(PurchaseCompletionHandler handler) {
    unclaimedHandler_ = std::move(handler);
}

// Clears only what is in memory for the current purchase. The saved file, earlierPurchase_ and
// underWayRecorded_ stay, and a payment reported after this goes to the unclaimed handler, since
// no purchase is under way to take it.
void TandrelPlatformIOS::resetPurchaseState() {
    purchaseCompletionHandler_ = nullptr;
    purchase_ = PurchaseFields();
    purchaseUnderWay_ = false;
}

// True means the purchase was taken and its handler gets the result, possibly before this returns,
// as with a gift or a failed save. False means another purchase is under way, and the new handler
// is dropped without a call.
bool TandrelPlatformIOS::purchaseByProductID(const std::string& productId, bool isGift, int64_t cash,
                                             int64_t eventId, int32_t recipientNo,
                                             const std::string& giftMessage, int32_t buyerNo,
                                             PurchaseCompletionHandler completionHandler) {
    if (purchaseUnderWay_) {
        LogPrintf("purchaseByProductID: a purchase is under way; %s is not started\n", productId.c_str());
        return false;
    }
    // All three members are set before any way out below, because callCallback ends the purchase
    // through them: DeliverResult picks the handler and the fields only while purchaseUnderWay_ is
    // true.
    purchaseCompletionHandler_ = std::move(completionHandler);
    purchase_ = {productId, cash, eventId, isGift, recipientNo, giftMessage, buyerNo};
    purchaseUnderWay_ = true;
    // The store of this system sells no gifts: a gift ends in the failure popup, the store unasked.
    if (isGift) {
        // The error number passed with this line is 0, but the transaction id is empty, so
        // callCallback turns it into kPurchaseFailed.
        const std::string line = "purchaseByProductID: 礼物赠送， Product Id=" + productId;
        LogPrintf("%s\n", line.c_str());
        // The same line is the failure popup's detail.
        callCallback(productId, "", "", 0, line);
        return true;
    }
    // The fields must be on disk before the store can take money. A transaction reported after a
    // restart brings its product and receipt, while the cash, event, recipient and buyer come back
    // only from this file.
    if (!SaveUnderWay()) {
        LogPrintf("purchaseByProductID: the purchase could not be saved; the store is not asked\n");
        callCallback(productId, "", "", kPurchaseFailed, "purchase not saved");
        return true;
    }
    PurchaseCheckpoint("saved");
    requestProductsList(productId);
    return true;
}

void TandrelPlatformIOS::requestProductsList(const std::string& productIds) {
    // With no store, or with payments switched off, the purchase ends here at once, so the handler
    // runs inside the call to purchaseByProductID.
    if (!store_ || !store_->CanMakePayments()) {
        callCallback(productIds, "", "", kPurchaseNotAllowed, kNotAllowedText);
        return;
    }
    LogPrintf("requestProductsList: Product Id: %s\n", productIds.c_str());
    store_->RequestProducts(SplitProductIds(productIds));
}

void TandrelPlatformIOS::DeliverStoreEvents() {
    if (!store_) return;
    store_->DeliverPending(*this);
    if (storeDelivered_) return;
    // The store has reported what an earlier run left unfinished: a purchase saved then but never
    // paid has nothing more to wait for.
    storeDelivered_ = true;
    // A purchase started before this first delivery has already written its own fields to the same
    // path, so removing the file now would lose them. In that case the earlier purchase also stays
    // in memory.
    if (earlierPurchase_ && !purchaseUnderWay_) {
        earlierPurchase_.reset();
        RemoveFile(UnderWayPath());
    }
}

void TandrelPlatformIOS::ProductsReceived(const StoreProductsResponse& response) {
    // Only the first product is paid for, even when the request named several. The purchase stays
    // under way until TransactionsUpdated brings its outcome.
    if (!response.products.empty()) {
        LogPrintf("addPayment: Product Id: %s\n", response.products.front().c_str());
        store_->AddPayment(response.products.front());
        return;
    }
    // The store may name no invalid id at all; the empty id then still ends the purchase, because
    // an unpaid result is not compared by product.
    const std::string invalid = response.invalidIds.empty() ? "" : response.invalidIds.front();
    LogPrintf("无效的Product Id:%s\n", invalid.c_str());
    callCallback(invalid, "", "", kPurchaseInvalidProduct, kInvalidProductText);
}

void TandrelPlatformIOS::ProductsFailed(int errorCode, const std::string& errorText) {
    LogPrintf("productsRequest:didFailWithError: %s\n", errorText.c_str());
    // The product is not known here. DeliverResult gives an unpaid result to the purchase under
    // way whatever id it carries, so the empty one is enough to end it.
    callCallback("", "", "", errorCode, errorText);
}

void TandrelPlatformIOS::TransactionsUpdated(const std::vector<StoreTransaction>& transactions) {
    // A transaction in another state is only logged: it is neither finished nor delivered, and the
    // purchase stays under way.
    for (const StoreTransaction& transaction : transactions) {
        if (transaction.state == kStorePurchased)
            completeTransaction(transaction);
        else if (transaction.state == kStoreFailed)
            failedTranaction(transaction);
        else if (transaction.state == kStoreRestored)
            restoreTransaction(transaction);
        LogPrintf("updatedTransactions: 订单号:%s, 状态:%d\n",
                  AnalyticsLog::LoggedOrderId(transaction.transactionId).c_str(), transaction.state);
    }
}

void TandrelPlatformIOS::completeTransaction(const StoreTransaction& transaction) {
    std::string receipt;
    // strtod reads the leading number and stops at a second dot: "6.1.3" gives 6.1 and takes the
    // transaction's own receipt, "10.2.1" gives 10.2 and asks for the bundle receipt. If that one
    // is empty, the transaction's receipt is used instead.
    if (std::strtod(GetOsVersion().c_str(), nullptr) >= 7.0) receipt = store_->BundleReceipt();
    if (receipt.empty()) receipt = transaction.receipt;
    // The receipt is never logged.
    LogPrintf("completeTransaction: 订单号:%s 购买成功，Product Id=%s\n",
              AnalyticsLog::LoggedOrderId(transaction.transactionId).c_str(), transaction.productId.c_str());
    // The transaction is finished only once its record is on disk: a crash before that, or a
    // record that could not be written, leaves it for the store to report again.
    if (!callCallback(transaction.productId, transaction.transactionId, Base64Encode(receipt), 0, "购买成功"))
        return;
    FinishRecorded(transaction.transactionId);
}

void TandrelPlatformIOS::failedTranaction(const StoreTransaction& transaction) {
    LogPrintf(" failedTranaction: 订单号:%s 购买失败，Product Id %s，错误：%s\n",
              AnalyticsLog::LoggedOrderId(transaction.transactionId).c_str(), transaction.productId.c_str(),
              transaction.errorText.c_str());
    // A failed transaction brings no payment to record, so it is finished before the result is
    // delivered and whatever the handler answers.
    if (!transaction.transactionId.empty()) store_->FinishTransaction(transaction.transactionId);
    // Only the buyer's cancellation keeps a code of its own. The store's other codes all become
    // kPurchaseFailed, and its error text carries the detail.
    const int64_t code =
        transaction.errorCode == kStorePaymentCancelled ? kPurchaseCancelled : kPurchaseFailed;
    callCallback(transaction.productId, transaction.transactionId, "", code, transaction.errorText);
}

void TandrelPlatformIOS::restoreTransaction(const StoreTransaction& transaction) {
    LogPrintf(" restoreTransaction: 订单号:%s 恢复购买，Product Id %s\n",
              AnalyticsLog::LoggedOrderId(transaction.transactionId).c_str(), transaction.productId.c_str());
    // A transaction id with error number 0 makes this a paid result, so the rule of
    // completeTransaction holds here too: without a record the transaction stays unfinished. The
    // receipt is left empty.
    if (!callCallback(transaction.productId, transaction.transactionId, "", 0, "恢复购买成功")) return;
    FinishRecorded(transaction.transactionId);
}

// Call this only after DeliverResult returned true for the transaction, since the store is told to
// let go of it here.
void TandrelPlatformIOS::FinishRecorded(const std::string& transactionId) {
    store_->FinishTransaction(transactionId);
    PurchaseCheckpoint("finished");
    // The saved fields go only now: until the store has let go of the transaction it may report it
    // again after a restart, and then they are what makes it the right record.
    if (!underWayRecorded_) return;
    // DeliverResult sets this flag when the recorded payment was the one the saved file describes.
    // Payments matching neither the current nor the earlier purchase leave it alone, so finishing
    // them does not remove the file.
    underWayRecorded_ = false;
    if (purchaseUnderWay_) return;  // a newer purchase has saved its own fields
    RemoveFile(UnderWayPath());
    PurchaseCheckpoint("under-way removed");
}

// The answer tells the caller whether a paid transaction was recorded and may be finished; callers
// with an unpaid result ignore it.
bool TandrelPlatformIOS::callCallback(const std::string& productId, const std::string& transactionId,
                                      const std::string& receipt, int64_t errorNo,
                                      const std::string& errorDesc) {
    PurchaseResult result;
    // Success needs both a transaction id and error number 0. An empty id with 0 becomes
    // kPurchaseFailed and unpaid; id "T1" with 0 stays 0 and is paid; id "T1" with
    // kPurchaseCancelled keeps its code and is unpaid.
    result.errorCode = transactionId.empty() && errorNo == 0 ? kPurchaseFailed : errorNo;
    result.errorDescription = errorDesc;
    result.productId = productId;
    result.transactionId = transactionId;
    result.receipt = receipt;
    return DeliverResult(std::move(result), !transactionId.empty() && errorNo == 0);
}

bool TandrelPlatformIOS::DeliverResult(PurchaseResult result, bool paid) {
    // A paid transaction belongs to the purchase under way only when it is for its product;
    // anything else must not take that purchase's fields.
    const bool forUnderWay = purchaseUnderWay_ && (!paid || result.productId == purchase_.productId);
    // If neither the purchase under way nor the earlier one matches, the result carries the
    // defaults of PurchaseFields, so another purchase's buyer or cash is not attached to it.
    PurchaseFields fields;
    if (forUnderWay)
        fields = purchase_;
    else if (earlierPurchase_ && earlierPurchase_->productId == result.productId)
        fields = *earlierPurchase_;
    result.cashAmount = fields.cash;
    result.eventId = fields.eventId;
    result.gift = fields.gift;
    result.recipientNo = fields.recipientNo;
    result.giftMessage = fields.giftMessage;
    result.buyerNo = fields.buyerNo;
    // Cancellations are counted as well, since their code is not 0 either.
    if (result.errorCode != 0) ReportPurchaseFailure(result);

    if (!forUnderWay) {
        // An unpaid result that no purchase waits for has nothing to record, so it counts as
        // handled.
        if (!paid) return true;
        if (!unclaimedHandler_) return false;  // kept unfinished until something can record it
        const bool kept = unclaimedHandler_(result);
        // The earlier purchase is used up by one recorded payment: a second transaction for the
        // same product must not get its event and buyer again. The flag lets FinishRecorded remove
        // the file.
        if (kept && earlierPurchase_ && earlierPurchase_->productId == result.productId) {
            earlierPurchase_.reset();
            underWayRecorded_ = true;
        }
        return kept;
    }
    // The handler is called through a copy, so it stays alive even if it calls resetPurchaseState,
    // which clears the member.
    PurchaseCompletionHandler handler = purchaseCompletionHandler_;
    // purchaseUnderWay_ is still true while the handler runs, so a purchase started from inside it
    // is refused. A missing handler counts as not recorded, which leaves a paid transaction
    // unfinished.
    const bool kept = handler ? handler(result) : false;
    purchaseUnderWay_ = false;
    if (!paid) {
        RemoveFile(UnderWayPath());
    } else if (kept) {
        // A recorded payment keeps its saved fields until its transaction is finished; one that
        // could not be recorded keeps them for the replay.
        underWayRecorded_ = true;
    }
    return kept;
}

void TandrelPlatformIOS::ReportPurchaseFailure(const PurchaseResult& result) const {
    AnalyticsEvent("购买失败", AnalyticsData{{"MemberID", std::to_string(MemberNo())},
                                             {"ProductID", result.productId},
                                             {"TransactionID", result.transactionId},
                                             {"ErrorCode", std::to_string(result.errorCode)},
                                             {"ErrorDiscription", result.errorDescription}});
}

bool TandrelPlatformIOS::SaveUnderWay() const {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "pid", purchase_.productId.c_str());
    // cJSON holds numbers as doubles, so this value and the cash are exact up to 2^53.
    cJSON_AddNumberToObject(root, "eventId", static_cast<double>(purchase_.eventId));
    cJSON_AddNumberToObject(root, "cash", static_cast<double>(purchase_.cash));
    cJSON_AddBoolToObject(root, "gift", purchase_.gift);
    cJSON_AddNumberToObject(root, "recipient", purchase_.recipientNo);
    cJSON_AddStringToObject(root, "message", purchase_.giftMessage.c_str());
    cJSON_AddNumberToObject(root, "account", purchase_.buyerNo);
    const std::string text = PrintJsonAndFree(root);
    // An empty text counts as a failed save, and purchaseByProductID then does not ask the store.
    // The file holds the buyer's account and gift message, hence the private mode.
    return !text.empty() && WriteFileAtomically(UnderWayPath(), text, kPrivateFileMode);
}

void TandrelPlatformIOS::LoadUnderWay() {
    // Cleared first, so that a missing or unreadable file leaves no earlier purchase behind from a
    // previous load.
    earlierPurchase_.reset();
    FileDataPtr data = LoadFileAtPath(UnderWayPath(), kMaxUnderWayBytes);
    PropertyTree tree;
    if (!data || !tree.Parse(data->view())) return;
    PurchaseFields fields;
    fields.productId = tree.GetString("pid");
    // A key that is absent gets its value here: -1 for the event, recipient and buyer, 0 for the
    // cash.
    fields.eventId = tree.HasKey("eventId") ? tree.GetInt64("eventId") : -1;
    fields.cash = tree.HasKey("cash") ? tree.GetInt64("cash") : 0;
    fields.gift = tree.GetBool("gift");
    fields.recipientNo = tree.HasKey("recipient") ? tree.GetInt("recipient") : -1;
    fields.giftMessage = tree.GetString("message");
    fields.buyerNo = tree.HasKey("account") ? tree.GetInt("account") : -1;
    // DeliverResult finds the earlier purchase by its product id, so a record without one could
    // not be matched and is ignored.
    if (!fields.productId.empty()) earlierPurchase_ = fields;
}
