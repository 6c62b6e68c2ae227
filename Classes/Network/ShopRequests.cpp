// Shop, inventory, collection, present, store-purchase and event requests.
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// The gated requests: the body object first, then the feature switch.
int QueueGated(int feature, int32_t messageId, const char* category, const char* action, int32_t number,
               bool once = false) {
    // Returns 0 with nothing queued when the body is invalid or the feature is off; for an invalid
    // body the feature switch is not even asked.
    RequestBody body;
    if (!body.Valid() || !FeatureManager::IsEnable(feature)) return 0;
    body.Number("n", number);
    // With once set, n identifies the request: presents 5 and 6 can be pending together, while a
    // second 5 counts as a repeat. Without it, equal requests may follow each other, which suits
    // the list calls.
    return once ? body.QueueOnce(messageId, category, action, {"n"})
                : body.Queue(messageId, category, action);
}

// Placement on a cell: the id under its key, then x, y and direction.
int QueuePlacement(int32_t messageId, const char* category, const char* action, const char* idKey, int32_t id,
                   int32_t x, int32_t y, int32_t direction) {
    RequestBody body;
    body.Number(idKey, id).Number("x", x).Number("y", y).Number("d", direction);
    // The direction is sent but left out of the key list, so the same id on the same cell with
    // another direction still counts as a repeat.
    return body.QueueOnce(messageId, category, action, {idKey, "x", "y"});
}

// Using an item: the id under its key, then the two use arguments.
int QueueUse(int32_t messageId, const char* category, const char* action, const char* idKey, int32_t id,
             const std::string& a1, const std::string& a2) {
    RequestBody body;
    body.Number(idKey, id).Text("a1", a1).Text("a2", a2);
    // The id alone is the key: a second use of the same item counts as a repeat even when a1 or a2
    // differs.
    return body.QueueOnce(messageId, category, action, {idKey});
}
}  // namespace

// The shop calls name their id s and the inventory calls name theirs i, which is why the shared
// helpers take the key name as a parameter.
int RequestShopBuyNPlace(int32_t shopId, int32_t x, int32_t y, int32_t direction) {
    return QueuePlacement(ProtocolId::ShopBuyNPlace, "shop", "buynplace", "s", shopId, x, y, direction);
}

int RequestShopBuyNPlaceDragon(int32_t shopId, int32_t x, int32_t y, int32_t direction,
                               const std::string& name) {
    // Built by hand because QueuePlacement has no field for a text. Here n holds the name, whereas
    // in the gated requests n is a number. The name is not in the key list, so changing it does
    // not make a new request.
    RequestBody body;
    body.Number("s", shopId).Number("x", x).Number("y", y).Number("d", direction).Text("n", name);
    return body.QueueOnce(ProtocolId::ShopBuyNPlaceDragon, "shop", "buynplace_dragon", {"s", "x", "y"});
}

int RequestShopBuyNUse(int32_t shopId, const std::string& a1, const std::string& a2) {
    return QueueUse(ProtocolId::ShopBuyNUse, "shop", "buynuse", "s", shopId, a1, a2);
}

int RequestShopLimitList() {
    // The body serves for its validity check alone and is not sent; an invalid one returns 0
    // before anything is queued.
    const RequestBody body;
    if (!body.Valid()) return 0;
    return QueueWithoutBody(ProtocolId::ShopLimitList, "shop", "limit_list");
}

int RequestInvenPlace(int32_t itemId, int32_t x, int32_t y, int32_t direction) {
    return QueuePlacement(ProtocolId::InvenPlace, "inven", "place", "i", itemId, x, y, direction);
}

int RequestInvenUse(int32_t itemId, const std::string& a1, const std::string& a2) {
    return QueueUse(ProtocolId::InvenUse, "inven", "use", "i", itemId, a1, a2);
}

int RequestCollectionReward(int32_t collectionId) {
    return QueueOneNumberOnce(ProtocolId::CollectionReward, "collection", "reward", "i", collectionId);
}

int RequestInvenList() { return QueueWithoutBody(ProtocolId::InvenList, "inven", "list"); }

// Category and action are the same as in RequestInvenList. The protocol id is the one difference,
// so it must stay distinct for the two replies to be told apart.
int RequestInvenListEditMode() { return QueueWithoutBody(ProtocolId::InvenListEditMode, "inven", "list"); }

int RequestInvenSell(int32_t kind, int32_t itemId, int32_t count, int32_t totalPrice) {
    RequestBody body;
    body.Number("k", kind).Number("i", itemId).Number("c", count).Number("a", totalPrice);
    // Count and price are absent from the key list: selling 2 and then 3 of the same kind and item
    // looks like the same request twice.
    return body.QueueOnce(ProtocolId::InvenSell, "inven", "sell", {"k", "i"});
}

// The number goes out as n, and the default once = false lets the same page of the list be asked
// for again.
int RequestInvenPresentList(int32_t lastPresentNo) {
    return QueueGated(FeatureManager::kPresentInventory, ProtocolId::InvenPresentList, "inven",
                      "present_list", lastPresentNo);
}

int RequestInvenPresentAccept(int32_t presentNo) {
    return QueueGated(FeatureManager::kPresentInventory, ProtocolId::InvenPresentAccept, "inven",
                      "present_accept", presentNo, true);
}

int RequestInvenPresentRemove(int32_t presentNo) {
    return QueueGated(FeatureManager::kPresentInventory, ProtocolId::InvenPresentRemove, "inven",
                      "present_remove", presentNo, true);
}

int RequestInvenKakaoList(int32_t lastGiftNo) {
    return QueueGated(FeatureManager::kFriendGifts, ProtocolId::InvenKakaoList, "inven", "kakao_list",
                      lastGiftNo);
}

int RequestInvenKakaoAccept(int32_t giftNo) {
    return QueueGated(FeatureManager::kFriendGifts, ProtocolId::InvenKakaoAccept, "inven", "kakao_accept",
                      giftNo, true);
}

int RequestFriendKakaoPresent(int32_t friendNo) {
    return QueueGated(FeatureManager::kFriendGifts, ProtocolId::FriendKakaoPresent, "friend", "kakao_present",
                      friendNo, true);
}

int RequestBillingOrder(const std::string& transaction, const std::string& productId,
                        const std::string& orderId) {
    RequestBody body;
    // The order id travels as o and the transaction as r, and o alone identifies the request.
    body.Text("o", orderId).Text("i", productId).Text("r", transaction);
    return body.QueueOnce(ProtocolId::BillingOrder, "billing", "order", {"o"});
}

int RequestBillingPresent(int32_t recipientAccountNo, const std::string& message,
                          const std::string& transaction, const std::string& productId,
                          const std::string& /*orderId*/) {
    RequestBody body;
    // Unlike the two order requests, this one puts the transaction under o and does not send the
    // order id. As o is the key, two presents with different transactions are separate requests
    // even for the same recipient and product.
    body.Number("a", recipientAccountNo).Text("m", message).Text("i", productId).Text("o", transaction);
    return body.QueueOnce(ProtocolId::BillingPresent, "billing", "present", {"o"});
}

int RequestBillingEventOrder(int32_t eventId, const std::string& transaction, const std::string& orderId) {
    RequestBody body;
    // Uses o and r as RequestBillingOrder does, with the event number e in place of the product
    // id.
    body.Number("e", eventId).Text("o", orderId).Text("r", transaction);
    return body.QueueOnce(ProtocolId::BillingEventOrder, "billing", "event_order", {"o"});
}

int RequestEventReceiveDailyBonusStraight(int32_t eventId, int32_t day) {
    RequestBody body;
    body.Number("e", eventId).Number("d", day);
    // Event and day form the key together, so day 3 and day 4 of one event can be claimed side by
    // side.
    return body.QueueOnce(ProtocolId::EventReceiveDailyBonusStraight, "event", "receive_daily_bonus_straight",
                          {"e", "d"});
}

int RequestEventShareToWeixin(int32_t /*unused*/) {
    // The one request that sends an empty object rather than no body. It claims the share's
    // reward: each share the messaging application reports as sent asks for it, so two shares
    // started by one double tap report twice; only one claim may be out at a time.
    const RequestBody body;
    return body.QueueOnce(ProtocolId::EventShareToWeixin, "event", "share_to_weixin", {});
}
