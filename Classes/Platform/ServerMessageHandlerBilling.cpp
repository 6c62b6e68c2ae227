#include "Platform/ServerMessageHandlerBilling.h"

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ScreenRoles.h"
#include "Platform/Analytics.h"
#include "Platform/TandrelManager.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr int32_t kStatusNotFound = -404;
constexpr int32_t kStatusAlreadyDone = -12;

// How one billing reply differs from the other two.
struct BillingReplyRules {
    int32_t messageId;
    std::vector<const char*> closes;  // scenes closed first
    bool closesSpotDiscount;          // and the limited offer the order came from
    const char* successKey;
    const char* errorKey;  // a format with the status as its one integer
    bool reportsCharge;
    bool notFoundDeletes;  // -404 drops the record silently
};

const BillingReplyRules kOrderRules{
    ProtocolId::BillingOrder,           {"Loading"}, false, "ServerMessageHandlerBilling.0000",
    "ServerMessageHandlerBilling.0001", true,        true};
const BillingReplyRules kPresentRules{ProtocolId::BillingPresent,
                                      {"Loading", "CustomPopup"},
                                      false,
                                      "ServerMessageHandlerBilling.0002",
                                      "ServerMessageHandlerBilling.0003",
                                      false,
                                      false};
const BillingReplyRules kEventOrderRules{
    ProtocolId::BillingEventOrder,      {"Loading"}, true, "ServerMessageHandlerBilling.0004",
    "ServerMessageHandlerBilling.0005", true,        true};

void SettleOrder(const BillingReplyRules& rules, const std::string& orderId) {
    if (orderId.empty()) {
        LogPrintf("billing: the reply names no order; every record is kept\n");
        return;
    }
    TandrelManager::Get().DeletePendingPurchase(orderId);
    if (rules.reportsCharge) TrackChargeSuccess(orderId);
}

// The status array belongs to the logged-in player's own town; without one it waits for the login.
// Applied, it redraws every purse on screen, the field's and a shown shop's, with the credited cash.
bool ApplySentStatus(const PropertyTree* data) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (!data || !own || !data->HasKey("T")) return false;
    own->ApplyStatusArray(*data);
    return true;
}

void ApplySuccess(const BillingReplyRules& rules, const PropertyTree* data, const std::string& orderId) {
    Net::ShowBox(OkNotice(GetText(rules.successKey)));
    ApplySentStatus(data);
    SettleOrder(rules, orderId);
}

int HandleBillingReply(const BillingReplyRules& rules, PropertyTree& reply) {
    for (const char* scene : rules.closes) Net::CloseScene(scene);
    if (rules.closesSpotDiscount) Net::CloseScene(ScreenOf(ScreenRole::SpotDiscount));
    const int32_t status = reply.HasKey("S") ? reply.GetInt("S") : -1;
    const PropertyTree* data = reply.GetObject("D");
    const std::string replyOrder = data ? data->GetString("ORDER_ID") : std::string();
    // Status 0 without an order id still settles the order its request carried.
    const std::string answered = TandrelManager::Get().TakeAnsweredOrder(rules.messageId, replyOrder);
    if (status == 0) {
        ApplySuccess(rules, data, answered);
        return 0;
    }
    if (status == kStatusAlreadyDone || (status == kStatusNotFound && rules.notFoundDeletes)) {
        // Credited before, its reply lost: the status the server sends along holds that credit.
        if (status == kStatusAlreadyDone) ApplySentStatus(data);
        if (!replyOrder.empty()) TandrelManager::Get().DeletePendingPurchase(replyOrder);
        return 0;
    }
    Net::ShowBox(OkNotice(FormatText(GetText(rules.errorKey), status)));
    return 0;
}
}  // namespace

int HandleBillingOrder(ServerMessageHandler&, PropertyTree& reply) {
    return HandleBillingReply(kOrderRules, reply);
}

int HandleBillingPresent(ServerMessageHandler&, PropertyTree& reply) {
    return HandleBillingReply(kPresentRules, reply);
}

int HandleBillingEventOrder(ServerMessageHandler&, PropertyTree& reply) {
    return HandleBillingReply(kEventOrderRules, reply);
}

void RegisterBillingReplyHandlers() {
    RegisterReplyHandler(ProtocolId::BillingOrder, HandleBillingOrder);
    RegisterReplyHandler(ProtocolId::BillingPresent, HandleBillingPresent);
    RegisterReplyHandler(ProtocolId::BillingEventOrder, HandleBillingEventOrder);
}
