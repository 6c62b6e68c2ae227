// Town field requests: selling, tile unlocks, harvests, moves, storage and upgrades.
#include "App/Clock.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBody.h"
#include "Network/RequestBuilders.h"

namespace {
// Returns 0 and queues nothing when both lists are empty. With one list filled, the other still
// goes out as an empty text, so both keys are present in each body.
int QueueEditBatch(int32_t messageId, const std::string& moveList, const std::string& storageList) {
    if (moveList.empty() && storageList.empty()) return 0;
    RequestBody body;
    // The storage list goes under "il" and the move list under "ml", the reverse of the parameter
    // order; both are strings, so a swap would compile unnoticed.
    body.Text("il", storageList).Text("ml", moveList);
    return body.Queue(messageId, "field", "edit_batch");
}
}  // namespace

int RequestShopSell(int32_t objectNo) {
    return QueueOneNumberOnce(ProtocolId::ShopSell, "shop", "sell", "n", objectNo);
}

int RequestTileGroupUnlock(int32_t tileGroupId, int32_t currencyType, int32_t price) {
    RequestBody body;
    body.Number("i", tileGroupId).Number("ct", currencyType).Number("ca", price);
    return body.QueueOnce(ProtocolId::TileGroupUnlock, "tile_group", "unlock", {"i"});
}

int RequestFieldHarvestUnlock(int32_t objectNo, int32_t cashPrice, RequestBody::PriceNow priceNow) {
    RequestBody body;
    body.Number("n", objectNo).Number("c", cashPrice);
    return body.QueueOncePriced(ProtocolId::FieldHarvestUnlock, "field", "harvest_unlock", {"n"}, "c",
                                std::move(priceNow));
}

// The seconds under "t" come from the caller, whereas RequestFieldUpgrade reads the server clock
// itself. Empty lists are sent as they are.
int RequestFieldHarvestBatch(const std::string& fieldList, const std::string& arbeitList,
                             const std::string& dragonList, const std::string& researchList,
                             int32_t seconds) {
    RequestBody body;
    body.Text("f", fieldList)
        .Text("a", arbeitList)
        .Text("d", dragonList)
        .Text("r", researchList)
        .Number("t", seconds);
    return body.Queue(ProtocolId::FieldHarvestBatch, "field", "harvest_batch");
}

// Has no empty check, unlike QueueEditBatch: an empty list is still queued.
int RequestFieldMoveBatch(const std::string& moveList) {
    RequestBody body;
    body.Text("l", moveList);
    return body.Queue(ProtocolId::FieldMoveBatch, "field", "move_batch");
}

int RequestFieldEditBatch(const std::string& moveList, const std::string& storageList) {
    return QueueEditBatch(ProtocolId::FieldEditBatch, moveList, storageList);
}

// Same body and address as RequestFieldEditBatch; only the message id tells the two apart.
int RequestFieldEditBatchFlush(const std::string& moveList, const std::string& storageList) {
    return QueueEditBatch(ProtocolId::FieldEditBatchFlush, moveList, storageList);
}

namespace {
// Whether a request of the message id about the field object (its number under the key) is out.
bool IsUnansweredFor(int32_t messageId, const char* key, int32_t objectNo) {
    // A body holding just the key field is enough, because the key is the only field named for the
    // comparison; price and time need not be known.
    RequestBody body;
    body.Number(key, objectNo);
    return NetworkUnit::Get().IsUnansweredLike(messageId, body.Print(), {key});
}
}  // namespace

// The key must be the one the request itself uses for the object. In an upgrade that is "f", since
// "n" there holds the next class id; a harvest unlock uses "n".
bool IsFieldUpgradeUnanswered(int32_t objectNo) {
    return IsUnansweredFor(ProtocolId::FieldUpgrade, "f", objectNo);
}

bool IsFieldHarvestUnlockUnanswered(int32_t objectNo) {
    return IsUnansweredFor(ProtocolId::FieldHarvestUnlock, "n", objectNo);
}

int RequestFieldUpgrade(int32_t objectNo, int32_t nextClassId, int32_t currencyType, int32_t price) {
    RequestBody body;
    body.Number("f", objectNo).Number("n", nextClassId).Number("ct", currencyType).Number("ca", price);
    // The time differs between repeats, so it must stay out of the key list: object 12 asked at
    // second 1000 and again at 1003 still matches on "f".
    body.Number("t", GetServerTimeSeconds());
    return body.QueueOnce(ProtocolId::FieldUpgrade, "field", "upgrade", {"f"});
}
