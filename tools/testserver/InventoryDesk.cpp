/*
 * Answers the two requests that take something out of an account's inventory: using an item and
 * setting a stored building on the field. Reply parses the body and hands it to Use or Place. Both
 * run their first checks before taking one piece out with a count of -1, then store the result and
 * build the reply. The account's status is put in after the changes, so the client gets the
 * balances they left.
 */
#include "InventoryDesk.h"

#include <ctime>

#include "RewardGrant.h"
#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kInventoryRefused = -1;
constexpr int kStoredNoRoom = -5;  // inven/place: the building does not fit where it was asked

}  // namespace

// Reply treats whatever is not "use" as "place", so an action added here needs its own branch
// there.
bool InventoryDesk::Handles(const std::string& category, const std::string& action) const {
    return category == "inven" && (action == "use" || action == "place");
}

std::string InventoryDesk::Use(int account, const cJSON* request) {
    const int itemId = JsonInt(request, "i");
    // The effect is looked up first, so an item without one is refused before anything is taken
    // out.
    if (book_.EffectType(itemId).empty() ||
        !town_.AddInventory(account, RewardGrant::kUsableItemKind, itemId, -1))
        return StatusOnlyReply(kInventoryRefused);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    if (!effects_.Apply(account, itemId, std::string(), request, false, data))
        return StatusOnlyReply(kInventoryRefused);
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string InventoryDesk::Place(int account, const cJSON* request) {
    const int objectId = JsonInt(request, "i");
    // A missing x, y or d reads as -1, so it is not mistaken for cell or direction 0.
    if (!occupancy_.Fits(town_.Store(), account, objectId, JsonInt64(request, "x", -1),
                         JsonInt64(request, "y", -1), JsonInt64(request, "d", -1)))
        return StatusOnlyReply(kStoredNoRoom);
    if (!town_.AddInventory(account, RewardGrant::kFieldObjectKind, objectId, -1))
        return StatusOnlyReply(kInventoryRefused);
    const int64_t now = NowSeconds();
    const int64_t objectNo =
        town_.AddFieldObject(account, objectId, -1, JsonInt(request, "x"), JsonInt(request, "y"),
                             JsonInt(request, "d"), "{\"LAST_HARVEST\":" + std::to_string(now) + "}");
    if (objectNo < 0) return StatusOnlyReply(kInventoryRefused);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    cJSON_AddItemToObject(data, "FOBJECT_INFO", town_.FieldObjectRecord(account, objectNo));
    ledger_.PutStatus(account, data);
    return PrintJson(reply.get());
}

std::string InventoryDesk::Reply(int account, const std::string& /*category*/, const std::string& action,
                                 const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    return action == "use" ? Use(account, request.get()) : Place(account, request.get());
}
}  // namespace server
