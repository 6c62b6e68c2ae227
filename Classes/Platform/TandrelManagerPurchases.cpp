// The facade's purchases: starting one, its completion handler, and the pending purchase records
// that keep a paid purchase until the game server has credited it.
#include <algorithm>
#include <cstdlib>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/Analytics.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/PurchaseCheckpoint.h"
#include "Platform/PurchaseResult.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr size_t kFailureMessageBytes = 2047;  // a 2,048-byte buffer

bool LoggedIn() {
    return ServerMessageHandler::Get().loginCompleted && GameStateManager::Get().GetMyTown() != nullptr;
}

// A price text such as "¥6": the number after its first two bytes; nothing when it is shorter.
std::optional<double> PriceOf(const std::string& priceName) {
    if (priceName.size() <= 2) return std::nullopt;
    return std::strtod(priceName.c_str() + 2, nullptr);
}
}  // namespace

int TandrelManager::Init() {
    records_ = std::make_unique<PendingPurchaseFolder>(GetDocumentsPath(PendingPurchaseFolder::kFolderName));
    lastScanTime_ = GetSteadyTimeMs() / kMsPerSecond;
    TandrelPlatformIOS::sharedInstance().SetUnclaimedTransactionHandler(
        [this](const PurchaseResult& result) { return RecordPaidPurchase(result); });
    return 1;
}

PendingPurchaseFolder& TandrelManager::Records() {
    if (!records_) Init();
    return *records_;
}

// ---- purchase ----

int TandrelManager::PurchaseProduct(const std::string& productId, bool gift, int32_t eventId, int32_t cash,
                                    const std::string& giftMessage) {
    int32_t recipientNo = -1;
    std::string message;
    if (gift) {
        // The gift goes to the town on show and carries the message written now, whatever is shown later.
        if (const TownObject* shown = GameStateManager::Get().GetCurrentTown())
            recipientNo = shown->accountNo;
        message = giftMessage;
    }
    // The record is the buyer's: only that account sends it, whoever is logged in later.
    const int32_t buyerNo = LoggedIn() ? GameStateManager::Get().ownAccountNo : -1;
    TandrelPlatformIOS::sharedInstance().purchaseByProductID(
        productId, gift, cash, eventId, recipientNo, message, buyerNo,
        [this, productId](const PurchaseResult& result) { return OnPurchaseResult(productId, result); });
    return 0;
}

bool TandrelManager::OnPurchaseResult(const std::string& productId, const PurchaseResult& result) {
    if (result.errorCode != kPurchaseOk) {
        LogPrintf("购买被取消。钻石购买失败 : %s\n", result.errorDescription.c_str());
        const std::string detail =
            result.errorCode == kPurchaseCancelled
                ? std::string()
                : "\n" + FormatText("(%lld)%s", static_cast<long long>(result.errorCode),
                                    result.errorDescription);
        Net::ShowBox(
            OkNotice(FormatTextLimited(kFailureMessageBytes, GetText("TandrelManager.0012"), detail)));
        return true;
    }
    LogPrintf("钻石购买成功 : %lld, %s\n", static_cast<long long>(result.errorCode),
              result.errorDescription.c_str());
    PurchaseResult captured = result;
    captured.productId = productId.empty() ? result.productId : productId;
    if (!RecordPaidPurchase(captured)) {
        Net::CloseScene("Loading");
        return false;
    }
    Net::CloseScene("Loading");
    Net::CloseScene("CustomPopup");
    return true;
}

bool TandrelManager::RecordPaidPurchase(const PurchaseResult& result) {
    // A transaction the store reports again (the process ended before it was finished) already has
    // its record, made with the purchase's own fields: that record stands.
    if (Records().Holds(result.transactionId) && Records().Read(result.transactionId)) {
        LogPrintf("purchase: order %s is already recorded; the record is kept\n",
                  AnalyticsLog::LoggedOrderId(result.transactionId).c_str());
        return true;
    }
    if (!AddPendingPurchase(result.productId, result.transactionId, result.receipt, result.gift,
                            static_cast<int32_t>(result.eventId), result.recipientNo, result.giftMessage,
                            result.buyerNo)) {
        LogPrintf("purchase: the record of order %s could not be written; the store keeps the transaction\n",
                  AnalyticsLog::LoggedOrderId(result.transactionId).c_str());
        // The store reports the unfinished transaction again at the next start, which records it
        // then; the player, who has paid, is told so now rather than left to wonder.
        Net::ShowBox(OkNotice(GetText("TandrelManager.0013")));
        return false;
    }
    ReportChargeRequest(result.productId, result);
    return true;
}

void TandrelManager::ReportChargeRequest(const std::string& productId, const PurchaseResult& result) const {
    const DataManager* data = GetDataManager();
    if (!data) return;
    std::optional<double> price;
    double amount = 0;
    if (result.eventId == -1) {
        const BillingItemMasterRecord row = data->FindBillingItemByProductId(productId);
        if (!row.ios_item_id.empty()) price = PriceOf(row.ios_price_name);
        amount = row.currency_amount;
    } else {
        const EventBillingItemMasterRecord row = data->FindEventBillingItemByProductId(productId);
        if (!row.ios_item_id.empty()) price = PriceOf(row.ios_price_name);
        amount = static_cast<double>(result.cashAmount);
    }
    if (!price) {
        LogPrintf("purchase: no billing row with a price for %s; no charge report\n", productId.c_str());
        return;
    }
    TrackChargeRequest(result.transactionId, productId, "CNY", "IOS APP Store", *price, amount);
}

// ---- records ----

bool TandrelManager::AddPendingPurchase(const std::string& productId, const std::string& orderId,
                                        const std::string& receipt, bool gift, int32_t eventId,
                                        int32_t recipientNo, const std::string& giftMessage,
                                        int32_t buyerNo) {
    PendingPurchase record;
    record.orderId = orderId;
    record.pid = productId;
    record.tr = receipt;
    record.gift = gift;
    record.idEvent = eventId;
    record.recentSendTime = GetSteadyTimeSeconds();
    record.recipientNo = recipientNo;
    record.giftMessage = giftMessage;
    record.accountNo = buyerNo;
    if (!WritePendingPurchase(record)) return false;
    PurchaseCheckpoint("renamed");
    sendQueue_.push_back(record);
    return true;
}

bool TandrelManager::WritePendingPurchase(const PendingPurchase& record) { return Records().Write(record); }

std::optional<PendingPurchase> TandrelManager::ReadPendingPurchase(const std::string& orderId) {
    return Records().Read(orderId);
}

bool TandrelManager::DeletePendingPurchase(const std::string& orderId) {
    const bool deleted = Records().Delete(orderId);
    if (deleted) PurchaseCheckpoint("deleted");
    return deleted;
}

bool TandrelManager::IsSendable(const PendingPurchase& record) const {
    if (!LoggedIn()) return false;
    const int32_t own = GameStateManager::Get().ownAccountNo;
    const char* kept = nullptr;
    if (record.accountNo > 0 && record.accountNo != own)
        kept = "was bought by another account";
    else if (record.gift && (record.recipientNo <= 0 || record.recipientNo == own))
        // A gift goes only to the recipient fixed when it was confirmed, never back to the buyer.
        kept = "is a gift with no recipient to send to";
    if (kept)
        LogPrintf("billOrder: order %s %s; it is kept\n", AnalyticsLog::LoggedOrderId(record.orderId).c_str(),
                  kept);
    return kept == nullptr;
}

void TandrelManager::ForgetQueuedPurchases() {
    sendQueue_.clear();
    inFlight_.clear();
}

int TandrelManager::SendPendingPurchase(const PendingPurchase& record) {
    if (!IsSendable(record)) return 0;
    int queued = 0;
    int32_t messageId = ProtocolId::BillingOrder;
    if (record.idEvent == -1 && !record.gift) {
        queued = RequestBillingOrder(record.tr, record.pid, record.orderId);
    } else if (record.idEvent == -1) {
        messageId = ProtocolId::BillingPresent;
        queued = RequestBillingPresent(record.recipientNo, record.giftMessage, record.tr, record.pid,
                                       record.orderId);
    } else {
        messageId = ProtocolId::BillingEventOrder;
        queued = RequestBillingEventOrder(record.idEvent, record.tr, record.orderId);
        if (queued) LogPrintf("==>event order : %d\n", record.idEvent);
    }
    if (!queued) return 0;
    inFlight_.push_back({record.orderId, messageId, GetSteadyTimeMs() / kMsPerSecond});
    PurchaseCheckpoint("queued");
    if (!record.loaded) Net::OpenScene("Loading");
    return 1;
}

bool TandrelManager::IsBusy(const std::string& orderId) {
    const int64_t now = GetSteadyTimeMs() / kMsPerSecond;
    std::erase_if(inFlight_, [now](const InFlightOrder& o) { return now - o.sentAt >= kInFlightSeconds; });
    const auto same = [&orderId](const auto& entry) { return entry.orderId == orderId; };
    return std::any_of(sendQueue_.begin(), sendQueue_.end(), same) ||
           std::any_of(inFlight_.begin(), inFlight_.end(), same);
}

void TandrelManager::ScanRecords(int64_t now) {
    for (const std::string& orderId : Records().ListOrderIds()) {
        if (IsBusy(orderId)) continue;
        std::optional<PendingPurchase> record = ReadPendingPurchase(orderId);
        if (!record || now - record->recentSendTime < kResendAgeSeconds) continue;
        if (!IsSendable(*record)) continue;
        record->recentSendTime = now;
        // A record from before records named their buyer becomes the first sender's.
        if (record->accountNo <= 0) record->accountNo = GameStateManager::Get().ownAccountNo;
        if (WritePendingPurchase(*record)) sendQueue_.push_back(*record);
    }
}

void TandrelManager::ResendPendingPurchases() {
    // Records belong to whoever bought them: nothing goes out before a login.
    if (!LoggedIn()) return;
    // The scan's pace and a record's age are durations, both on the steady clock: a device clock set
    // back after a failed send would otherwise hold the paid order back for the size of the step.
    const int64_t steadyNow = GetSteadyTimeSeconds();
    if (steadyNow - lastScanTime_ >= kScanIntervalSeconds) {
        lastScanTime_ = steadyNow;
        ScanRecords(steadyNow);
    }
    if (sendQueue_.empty()) return;
    const PendingPurchase record = sendQueue_.front();
    sendQueue_.pop_front();
    SendPendingPurchase(record);
}

std::string TandrelManager::TakeAnsweredOrder(int32_t messageId, const std::string& replyOrderId) {
    if (!replyOrderId.empty()) {
        std::erase_if(inFlight_, [&](const InFlightOrder& o) { return o.orderId == replyOrderId; });
        return replyOrderId;
    }
    const auto ofMessage = [messageId](const InFlightOrder& o) { return o.messageId == messageId; };
    if (std::count_if(inFlight_.begin(), inFlight_.end(), ofMessage) != 1) return {};
    const auto found = std::find_if(inFlight_.begin(), inFlight_.end(), ofMessage);
    std::string orderId = found->orderId;
    inFlight_.erase(found);
    return orderId;
}
