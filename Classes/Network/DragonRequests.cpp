// Lair, dragon, mating, dragon-inventory and parts-transfer requests.
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"

// The page and the filter go into the body exactly as passed, an empty filter included. Plain
// Queue takes no key list, unlike the QueueOnce calls below.
int RequestLairList(int32_t page, const std::string& filter) {
    RequestBody body;
    body.Number("p", page).Text("c", filter);
    return body.Queue(ProtocolId::LairList, "lair", "list");
}

// Only "n" identifies the request, so a repeat for lair 5 with another position or name still
// counts as the one already out.
int RequestLairPlace(int32_t lairNo, const std::string& name, int32_t x, int32_t y, int32_t direction) {
    RequestBody body;
    body.Number("n", lairNo).Number("x", x).Number("y", y).Number("d", direction).Text("m", name);
    // The egg becomes one dragon: a second confirmation while the first is out sets down nothing.
    return body.QueueOnce(ProtocolId::LairPlace, "lair", "place", {"n"});
}

int RequestLairDrop(int32_t lairNo) {
    return QueueOneNumberOnce(ProtocolId::LairDrop, "lair", "drop", "n", lairNo);
}

// The price is written under "c" and that key is named again to QueueOncePriced beside priceNow,
// so both spellings must change together. The price stays out of the key list: a changed price
// does not make it a different unlock.
int RequestLairUnlock(int32_t lairNo, int32_t cashPrice, RequestBody::PriceNow priceNow) {
    RequestBody body;
    body.Number("n", lairNo).Number("c", cashPrice);
    return body.QueueOncePriced(ProtocolId::LairUnlock, "lair", "unlock", {"n"}, "c", std::move(priceNow));
}

// The key list is empty because the body names no object: currency and price only say how the
// upgrade is paid, so the message id alone has to identify it.
int RequestLairUpgrade(int32_t currencyType, int32_t price) {
    RequestBody body;
    body.Number("t", currencyType).Number("a", price);
    return body.QueueOnce(ProtocolId::LairUpgrade, "lair", "upgrade", {});
}

int RequestDragonMaster(int32_t dragonNo) {
    return QueueOneNumber(ProtocolId::DragonMaster, "dragon", "master", "n", dragonNo);
}

// The ball is not part of the key: asking for ball 3 and then ball 4 on the same dragon, with the
// first unanswered, is one request and not two.
int RequestDragonChangeBall(int32_t dragonNo, int32_t ballId) {
    RequestBody body;
    body.Number("n", dragonNo).Number("b", ballId);
    return body.QueueOnce(ProtocolId::DragonChangeBall, "dragon", "change_ball", {"n"});
}

int RequestDragonHeart(int32_t dragonNo, int32_t xpSum) {
    RequestBody body;
    body.Number("n", dragonNo).Number("h", xpSum);
    return body.QueueOnce(ProtocolId::DragonHeart, "dragon", "heart", {"n"});
}

int RequestDragonBallList() {
    return QueueWithoutBody(ProtocolId::DragonBallList, "dragon", "dragon_ball_list");
}

// Uses Queue without a key, so two different names for one dragon are not matched against each
// other here as two ball changes are.
int RequestDragonEditName(int32_t dragonNo, const std::string& name) {
    RequestBody body;
    body.Number("n", dragonNo).Text("m", name);
    return body.Queue(ProtocolId::DragonEditName, "dragon", "editname");
}

// The key is the player's own dragon, not the target: dragon 7 asked to mate with a second target
// while the first request is out matches that first one.
int RequestMatingRequest(int32_t dragonNo, int32_t targetAccountNo, int32_t targetDragonNo,
                         const std::string& costumeList, bool partsGrade) {
    RequestBody body;
    body.Number("n", dragonNo)
        .Number("ta", targetAccountNo)
        .Number("tn", targetDragonNo)
        .Text("tc", costumeList);
    // The "h" field is present with 1 or absent altogether; it is never sent as 0.
    if (partsGrade) body.Number("h", 1);
    return body.QueueOnce(ProtocolId::MatingRequest, "mating", "request", {"n"});
}

int RequestMatingUnlock(int32_t dragonNo, int32_t targetAccountNo, int32_t targetDragonNo, int32_t cashPrice,
                        RequestBody::PriceNow priceNow) {
    RequestBody body;
    body.Number("n", dragonNo)
        .Number("ta", targetAccountNo)
        .Number("tn", targetDragonNo)
        .Number("c", cashPrice);
    return body.QueueOncePriced(ProtocolId::MatingUnlock, "mating", "unlock", {"n"}, "c",
                                std::move(priceNow));
}

// Keyed by the lab object, so one object has one such request out whichever dragons or part it
// names.
int RequestSpreadSpread(int32_t labObjectNo, int32_t baseDragonNo, int32_t resourceDragonNo, int32_t partNo) {
    RequestBody body;
    body.Number("f", labObjectNo).Number("b", baseDragonNo).Number("m", resourceDragonNo).Number("p", partNo);
    return body.QueueOnce(ProtocolId::SpreadSpread, "spread", "spread", {"f"});
}

// Here "m" carries a text list, while RequestSpreadSpread puts a single dragon number under the
// same key. The price goes out as a plain number, with no priceNow as in RequestSpreadUnlock.
int RequestSpreadRetry(int32_t labObjectNo, int32_t baseDragonNo, const std::string& partList, int32_t partNo,
                       int32_t cashPrice) {
    RequestBody body;
    body.Number("f", labObjectNo).Number("b", baseDragonNo).Text("m", partList).Number("p", partNo);
    body.Number("c", cashPrice);
    return body.QueueOnce(ProtocolId::SpreadRetry, "spread", "retry", {"f"});
}

int RequestSpreadUnlock(int32_t labObjectNo, int32_t cashPrice, RequestBody::PriceNow priceNow) {
    RequestBody body;
    body.Number("f", labObjectNo).Number("c", cashPrice);
    return body.QueueOncePriced(ProtocolId::SpreadUnlock, "spread", "unlock", {"f"}, "c",
                                std::move(priceNow));
}

int RequestDragonGetDragonInven(int32_t dragonNo, int32_t x, int32_t y, int32_t direction) {
    RequestBody body;
    body.Number("n", dragonNo).Number("x", x).Number("y", y).Number("d", direction);
    return body.QueueOnce(ProtocolId::DragonGetDragonInven, "dragon", "get_dragoninven", {"n"});
}

// There is no body to compare, so a repeat can only be recognised by its message id.
int RequestDragonAddDragonInven() {
    return QueueWithoutBodyOnce(ProtocolId::DragonAddDragonInven, "dragon", "add_dragoninven");
}

int RequestDragonSellDragonInven(int32_t dragonNo) {
    return QueueOneNumberOnce(ProtocolId::DragonSellDragonInven, "dragon", "sell_dragoninven", "n", dragonNo);
}
