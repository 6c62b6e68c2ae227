// Putting the selected object away into the inventory during town edit, and selling it: the
// checks that refuse either with a popup, and what a store changes on the field at once.
#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "State/ResearchTrailTable.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {

constexpr int32_t kFieldObjectKind = 1;
constexpr size_t kExpandTextLimit = 256;

std::string FieldText(int32_t index) { return ::GetText("SceneMainField", index); }
std::string Cancel() { return ::GetText("SceneManager", 1); }
std::string Ok() { return ::GetText("SceneManager", 2); }

void ShowOk(int32_t index) { SceneManager::Get().ShowOkPopup(FieldText(index), Ok(), "", ""); }

// Asks with the field as the answer's target; the second button only closes.
void Ask(const std::string& message, int32_t button, const std::string& command) {
    SceneManager::Get().ShowPopup(message, FieldText(button), SceneMainField::kSceneName, command, "",
                                  Cancel(), "", "", "");
}

// A dragon goes to the dragon inventory only while it has room and another dragon stays out;
// every refusal that applies shows its popup.
bool MayStoreDragon(const TownObject& own) {
    const GameConstants& constants = GameStateManager::Get().constants;
    const auto stored = static_cast<int32_t>(own.inventoryDragons.size());
    bool allowed = true;
    if (stored >= own.dragonInventoryCount) {
        allowed = false;
        if (stored >= constants.DRAGON_INVENTORY_MAX) {
            ShowOk(34);
        } else if (own.cash < constants.DRAGON_INVENTORY_EXPAND_RUBY) {
            Ask(FieldText(32), 33, "GotoCashShop");
        } else {
            Ask(FormatTextLimited(kExpandTextLimit, FieldText(30), constants.DRAGON_INVENTORY_EXPAND_RUBY),
                31, "ConfirmExpandInven");
        }
    }
    if (own.GetDragonCount() < 2) {
        ShowOk(35);
        allowed = false;
    }
    return allowed;
}

// An item inventory holding the most of a class takes no more of it (the count would be capped
// and the stored object lost).
bool MayStoreObject(const TownObject& own, int32_t classId) {
    const auto item = own.items.find(classId);
    const int32_t held = item != own.items.end() && item->second ? item->second->count : 0;
    if (held >= GameStateManager::Get().constants.MAX_ITEM_CNT_FIELD_OBJECT) {
        ShowOk(29);
        return false;
    }
    return true;
}

// The dragon living in a stored object leaves the town's dragons for the dragon inventory.
void StoreDragon(TownObject& own, int32_t dragonNo) {
    const auto found = own.dragons.find(dragonNo);
    if (found == own.dragons.end() || !found->second) return;
    std::unique_ptr<DragonData> dragon = std::move(found->second);
    own.dragons.erase(found);
    dragon->isMaster = false;
    own.inventoryDragons[dragonNo] = std::move(dragon);
}

}  // namespace

void SceneMainField::StoreSelectedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(selectedObjectId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* record = object ? object->record : nullptr;
    const bool dragon = record != nullptr && record->masterObjectId == FieldObjectData::kDragonMasterObjectId;
    const bool allowed = record != nullptr && own != nullptr &&
                         (dragon ? MayStoreDragon(*own) : MayStoreObject(*own, record->masterObjectId));
    if (!allowed) {
        // The object was lifted for editing: it is set down again, or back where the server has it.
        ConfirmEditedObject();
        RefreshResourcePanel();
        return;
    }
    const int32_t number = record->number;
    const int32_t classId = record->masterObjectId;
    editMoves.erase(number);
    if (dragon) {
        StoreDragon(*own, record->dragonNo);
        dragonSprites.erase(record->dragonNo);
    }
    object->record = nullptr;
    own->fieldObjects.erase(number);
    if (object->IsPlacementType3()) Balloons().RefreshNeighbourFloors(*object);
    SelectObject(kNoObjectId);
    editedObjectId = kNoObjectId;
    objects.RemoveObject(object->id, false);
    RefreshResourcePanel();
    if (!dragon) own->AddInventoryItemData(classId, kFieldObjectKind, 0);
    editStoredObjects.push_back(number);
    SendEditBatch();
}

void SceneMainField::SellSelectedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(selectedObjectId);
    const FieldObjectData* record = object ? object->record : nullptr;
    if (record == nullptr || record->HasMasterTag("/not_sellable/")) return;
    const int32_t number = record->number;
    if (record->HasMasterTag("/research/") && ResearchTrailTable::Get().GetDragonCount(number, 0) > 0) {
        ShowOk(47);
        return;
    }
    if (object->IsPlacementType2() || object->IsPlacementType3()) {
        if (RequestShopSell(number) == 0) return;
        if (object->HasChildElement(SceneMainField::kEditPanelName)) object->RemoveChildElement(SceneMainField::kEditPanelName);
        SceneManager::Get().OpenScene("Loading");
        return;
    }
    if (record->masterObjectId == FieldObjectData::kDragonMasterObjectId) {
        if (SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup()) {
            popup->kind = "DragonRetire";
            popup->argument = std::to_string(number);
        }
        SceneManager::Get().OpenScene(SceneCustomPopup::kName);
        return;
    }
    const std::string command = "SellFieldObject_" + std::to_string(number);
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, record->masterObjectId);
    const DataManager* store = GetDataManager();
    if (row != nullptr && store != nullptr) {
        Ask(FormatText(FieldText(48), row->name, row->sell_currency_amount,
                       store->GetCurrencyName(row->sell_currency_type)),
            49, command);
    } else {
        Ask(FieldText(50), 51, command);
    }
}
