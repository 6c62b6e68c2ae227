#include "TownEditDesk.h"

#include <ctime>
#include <optional>
#include <sstream>

#include "RewardGrant.h"
#include "ServerClock.h"
#include "ServerCsv.h"
#include "ServerJson.h"

namespace server {
namespace {
// shop/sell's refusals, as the client words them.
constexpr int kObjectGone = -1;
constexpr int kNotSellable = -2;
constexpr int kDragonAway = -3;
constexpr int kLastLair = -4;
constexpr int kProducing = -5;
constexpr int kMasterDragon = -6;
// field/edit_batch's: the town the client edits is not the stored one; the inventory is full.
constexpr int kOutOfStep = -4;
constexpr int kInventoryFull = -7;

// The "|"-separated pieces of a list text; none for an empty text.
std::vector<std::string> Pieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::istringstream in(text);
    std::string piece;
    while (std::getline(in, piece, separator)) pieces.push_back(piece);
    return pieces;
}

}  // namespace

TownEditDesk::TownEditDesk(const std::string& root, const FieldMasterBook& book, AccountLedger& ledger,
                           TownStore& town)
    : book_(book), ledger_(ledger), town_(town), edits_(town.Store()), occupancy_(root) {
    const CsvTable table = CsvTable::Read(root + "/master_field_object.csv");
    for (size_t i = 0; i < table.Rows(); ++i) {
        classes_[static_cast<int>(table.Int(i, "master_fobject_id"))] = {
            table.Text(i, "stringid"), static_cast<int>(table.Int(i, "sell_currency_type")),
            static_cast<int>(table.Int(i, "sell_currency_amount")), table.Int(i, "is_goto_inventory") == 1};
    }
}

bool TownEditDesk::Handles(const std::string& category, const std::string& action) const {
    if (category == "shop") return action == "sell";
    return category == "field" && (action == "move_batch" || action == "edit_batch");
}

const TownEditDesk::ObjectClass* TownEditDesk::ClassOf(int masterId) const {
    const auto found = classes_.find(masterId);
    return found == classes_.end() ? nullptr : &found->second;
}

bool TownEditDesk::IsLastLair(int account, int masterId) const {
    const ObjectClass* objectClass = ClassOf(masterId);
    return objectClass != nullptr && objectClass->tags.find("/lair/") != std::string::npos &&
           town_.CountFieldObjects(account, masterId) <= 1;
}

int TownEditDesk::SaleRefusal(int account, const cJSON* object, int64_t dragonNo) {
    const int masterId = JsonInt(object, "MASTER_FOBJECT_ID", 0);
    const ObjectClass* objectClass = ClassOf(masterId);
    if (objectClass != nullptr && objectClass->tags.find("/not_sellable/") != std::string::npos)
        return kNotSellable;
    if (IsLastLair(account, masterId)) return kLastLair;
    // A timed production that has not ended yet keeps its building.
    const FieldMasterBook::Harvest* harvest = book_.HarvestOf(masterId);
    if (harvest != nullptr && harvest->cooltime > 0 &&
        JsonInt64(object, "LAST_HARVEST", 0) + harvest->cooltime > NowSeconds())
        return kProducing;
    if (dragonNo < 0) return 0;
    const Json dragon(town_.DragonRecord(account, dragonNo));
    if (JsonInt64(dragon.get(), "IS_MASTER", 0) > 0) return kMasterDragon;
    if (town_.Away(account, dragonNo)) return kDragonAway;
    return 0;
}

std::string TownEditDesk::Sell(int account, int objectNo) {
    const Json object(town_.FieldObjectRecord(account, objectNo));
    if (!object) return StatusOnlyReply(kObjectGone);
    // The object holds a dragon when it names one standing in the town.
    int64_t dragonNo = JsonInt64(object.get(), "DRAGON_NO", -1);
    if (dragonNo >= 0 && !town_.HoldsDragon(account, dragonNo, false)) dragonNo = -1;
    if (const int refusal = SaleRefusal(account, object.get(), dragonNo); refusal != 0)
        return StatusOnlyReply(refusal);
    if (!edits_.RemoveFieldObject(account, objectNo)) return StatusOnlyReply(kObjectGone);
    if (dragonNo >= 0) {
        // The dragon retires with the object it lived in: nothing is paid for it.
        if (!town_.RemoveDragon(account, dragonNo)) return StatusOnlyReply(kObjectGone);
    } else if (const ObjectClass* objectClass = ClassOf(JsonInt(object.get(), "MASTER_FOBJECT_ID", 0))) {
        if (objectClass->sellCurrency == AccountLedger::kGoldCurrency ||
            objectClass->sellCurrency == AccountLedger::kCashCurrency)
            ledger_.Grant(account, objectClass->sellCurrency, objectClass->sellAmount);
    }
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    ledger_.PutStatus(account, data);
    cJSON_AddNumberToObject(data, "FOBJECT_NO", objectNo);
    // The master dragon never retires, so the title stays where it is.
    cJSON_AddNumberToObject(data, "NEW_MASTER_DRAGON_NO", -1);
    return PrintJson(reply.get());
}

bool TownEditDesk::Move(int account, const std::string& moves, std::vector<int64_t>& moved) {
    for (const std::string& move : Pieces(moves, '|')) {
        const std::vector<std::string> parts = Pieces(move, ',');
        int64_t numbers[4] = {};
        if (parts.size() != 4) return false;
        for (size_t i = 0; i < 4; ++i) {
            const std::optional<int64_t> number = WholeNumber(parts[i]);
            if (!number) return false;
            numbers[i] = *number;
        }
        const Json object(town_.FieldObjectRecord(account, numbers[0]));
        if (!object || !occupancy_.Movable(JsonInt(object.get(), "MASTER_FOBJECT_ID", 0))) return false;
        // Off the grid or facing no direction the field knows: refused before any number is narrowed.
        if (!FieldOccupancy::IsDirection(numbers[3]) || numbers[1] < 0 || numbers[2] < 0 ||
            numbers[1] >= FieldOccupancy::kGridCells || numbers[2] >= FieldOccupancy::kGridCells)
            return false;
        if (!edits_.MoveFieldObject(account, numbers[0], static_cast<int>(numbers[1]),
                                    static_cast<int>(numbers[2]), static_cast<int>(numbers[3])))
            return false;
        moved.push_back(numbers[0]);
    }
    return true;
}

// The client moves and stores its objects one after another, each into the room the others leave
// at the end: every moved object still on the field is judged against the town the batch leaves.
bool TownEditDesk::StandFree(int account, const std::vector<int64_t>& moved) {
    for (const int64_t objectNo : moved) {
        const Json object(town_.FieldObjectRecord(account, objectNo));
        if (object && !occupancy_.StandsFree(town_.Store(), account, objectNo)) return false;
    }
    return true;
}

bool TownEditDesk::MayStore(int account, int masterId) const {
    if (!occupancy_.Movable(masterId)) return false;
    // A dragon's spot goes with its dragon, by the dragon inventory's rules.
    if (masterId == TownStore::kDragonSpotObject) return true;
    const ObjectClass* objectClass = ClassOf(masterId);
    return objectClass != nullptr && objectClass->toInventory && !IsLastLair(account, masterId);
}

int TownEditDesk::StoreOne(int account, int64_t objectNo, int64_t& newMaster) {
    const Json object(town_.FieldObjectRecord(account, objectNo));
    if (!object) return kOutOfStep;
    const int masterId = JsonInt(object.get(), "MASTER_FOBJECT_ID", 0);
    if (!MayStore(account, masterId)) return kOutOfStep;
    if (masterId != TownStore::kDragonSpotObject) {
        if (town_.InventoryCount(account, RewardGrant::kFieldObjectKind, masterId) >=
            ledger_.Caps().Bag(RewardGrant::kFieldObjectKind, masterId))
            return kInventoryFull;
        return edits_.RemoveFieldObject(account, objectNo) &&
                       town_.AddInventory(account, RewardGrant::kFieldObjectKind, masterId, 1)
                   ? 0
                   : kOutOfStep;
    }
    const int64_t dragonNo = JsonInt64(object.get(), "DRAGON_NO", -1);
    if (!town_.HoldsDragon(account, dragonNo, false) || edits_.CountDragons(account, false) < 2)
        return kOutOfStep;
    // A dragon away at research or in the tournament stays in the town, as it does from a sale.
    if (town_.Away(account, dragonNo)) return kDragonAway;
    if (edits_.CountDragons(account, true) >= town_.Value(account, "DRAGON_INVENTORY_COUNT"))
        return kInventoryFull;
    if (!town_.SetDragonColumn(account, dragonNo, "stored", 1) ||
        !town_.ClearDragonFromField(account, dragonNo))
        return kOutOfStep;
    // A stored dragon is nobody's master: the title goes to the first dragon left in the town.
    const std::optional<int64_t> heir = town_.PassOnMaster(account, dragonNo);
    if (!heir) return kOutOfStep;
    if (*heir >= 0) newMaster = *heir;
    return 0;
}

int TownEditDesk::Store(int account, const std::string& stored, int64_t& newMaster) {
    for (const std::string& piece : Pieces(stored, '|')) {
        const std::optional<int64_t> objectNo = WholeNumber(piece);
        if (!objectNo) return kOutOfStep;
        if (const int status = StoreOne(account, *objectNo, newMaster); status != 0) return status;
    }
    return 0;
}

std::string TownEditDesk::Reply(int account, const std::string& category, const std::string& action,
                                const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    if (category == "shop") return Sell(account, JsonInt(request.get(), "n"));
    std::vector<int64_t> moved;
    if (action == "move_batch") {
        return Move(account, JsonText(request.get(), "l"), moved) && StandFree(account, moved)
                   ? StatusOnlyReply(0)
                   : StatusOnlyReply(kOutOfStep);
    }
    int64_t newMaster = -1;
    if (!Move(account, JsonText(request.get(), "ml"), moved)) return StatusOnlyReply(kOutOfStep);
    if (const int status = Store(account, JsonText(request.get(), "il"), newMaster); status != 0)
        return StatusOnlyReply(status);
    if (!StandFree(account, moved)) return StatusOnlyReply(kOutOfStep);
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    cJSON* data = cJSON_AddObjectToObject(reply.get(), "D");
    if (newMaster >= 0) cJSON_AddNumberToObject(data, "NEW_MASTER_DRAGON_NO", static_cast<double>(newMaster));
    return PrintJson(reply.get());
}
}  // namespace server
