// Town edit: taking an object up, dragging, turning and setting it down, the record of moves not
// yet sent, and the edit requests that carry them (one batch on leaving, an early one when many
// edits are waiting) with what their replies do to the field.
#include <string>

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanelImage.h"

namespace {

// Client-made records that keep the spot of a dragon away at research (205) or at a tournament
// (209); their moves belong to the dragon's own object.
constexpr const char* kStorageFullImage = "2_button\\storage_02.png";

bool StorageOn() { return GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE >= 1; }

// Such a record shares its place with another one, so MoveKey files its moves under that other
// number and RecordEditMove writes the new place to both.
bool IsSpotKeeper(const FieldObjectData& record) {
    return record.masterObjectId == FieldObjectData::kResearchKeeperObjectId || record.masterObjectId == FieldObjectData::kTournamentKeeperObjectId;
}

// A researchId of -1 means the dragon is at home. With no current town or no dragon behind the
// record the answer is false, so ordinary objects pass this test.
bool DragonAtResearch(const FieldObjectData& record) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const DragonData* dragon = town ? town->GetDragonData(record.dragonNo) : nullptr;
    return dragon != nullptr && dragon->researchId != -1;
}

// Accepts null, so callers may pass a lookup result unchecked. The edit panel is found by the one
// name that HangEditPanel gives to both of its layouts.
void RemoveEditChildren(RanchOnTileObjectInstance* object) {
    if (object == nullptr) return;
    for (const char* child : {"ObjectBalloon", "SimpleObjectBalloon", SceneMainField::kEditPanelName}) {
        if (object->HasChildElement(child)) object->RemoveChildElement(child);
    }
}

// A dragon cannot go to a dragon inventory that is full (at its own size or at the largest one).
bool DragonInventoryFull(const TownObject& own) {
    // Reaching either limit is enough, and equality already counts as full: 20 stored dragons with
    // a dragonInventoryCount of 20 leave no room, even if DRAGON_INVENTORY_MAX is 50.
    const auto stored = static_cast<int32_t>(own.inventoryDragons.size());
    return stored >= GameStateManager::Get().constants.DRAGON_INVENTORY_MAX ||
           stored >= own.dragonInventoryCount;
}

void ShowSellIcons(UIElement& panel, bool sellable) {
    UIElement* sell = SceneManager::FindChildByName(&panel, "SellButton_EditScene", true);
    if (sell == nullptr) return;
    if (UIElement* icon = SceneManager::FindChildByName(sell, "icon_sell", true)) icon->SetRender(sellable);
    if (UIElement* off = SceneManager::FindChildByName(sell, "icon_sell_disable", true))
        off->SetRender(!sellable);
    // Touch is only switched off here, never on again, so this expects a newly created panel, as
    // HangEditPanel passes it.
    if (!sellable) sell->SetTouchable(false);
}

void ShowStorageFull(UIElement& panel) {
    UIElement* store = SceneManager::FindChildByName(&panel, "InvenButton_EditScene", true);
    auto* icon = store
                     ? dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(store, "storage_icon", true))
                     : nullptr;
    if (icon != nullptr) icon->SetImageName(kStorageFullImage);
}

}  // namespace

bool SceneMainField::PickUpForEdit(uint32_t objectId) {
    // One object is in hand at a time: while anything is selected, a further pick-up is refused
    // and nothing changes.
    if (fieldMode != kFieldEditTown || selectedObjectId != kNoObjectId) return false;
    RanchOnTileObjectInstance* object = objects.GetObjectById(objectId);
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (object == nullptr || object->record == nullptr || town == nullptr) return false;
    const FieldObjectData& record = *object->record;
    if (record.HasMasterTag("/not_move/") || DragonAtResearch(record) ||
        !town->IsInUnlockedTileGroup(object->cell.x, object->cell.y))
        return false;
    SelectObject(objectId);
    editedObjectId = objectId;
    // Lifting frees the cells the object stood on. Without it the placement tests that follow
    // would find the object blocked by its own footprint.
    objects.LiftObject(objectId);
    HangEditPanel(*object, false);
    return true;
}

// The edit panel's buttons reach the field's UI event handler through the scene as parent.
UIElement* SceneMainField::HangEditPanel(RanchOnTileObjectInstance& object, bool placing) {
    // A panel that already hangs on the object is returned as it is, so repeated calls never stack
    // a second one.
    if (UIElement* hung = object.GetChildElement(SceneMainField::kEditPanelName)) return hung;
    const FieldObjectData* record = object.record;
    const FieldObjectMasterRecord* row =
        record ? FindMasterRow(&DataManager::fieldObjects, record->masterObjectId) : nullptr;
    const bool dragon = record != nullptr && record->masterObjectId == FieldObjectData::kDragonMasterObjectId;
    // Only a known master row whose is_goto_inventory is not 1 rules the inventory out. A missing
    // record or row leaves it allowed, and dragons are allowed whatever their row says.
    const bool toInventory = record == nullptr || dragon || row == nullptr || row->is_goto_inventory == 1;
    const bool withStore = !placing && StorageOn() && toInventory;
    std::unique_ptr<UIElement> panel = SceneManager::Get().CreateUIElement(
        "UtilityUI", withStore ? "EditModePanel_MainField_Inven" : SceneMainField::kEditPanelName);
    if (!panel) return nullptr;
    // The layout with the store button is renamed to the common name; otherwise the lookup above
    // and RemoveEditChildren would miss it.
    panel->SetName(SceneMainField::kEditPanelName);
    panel->SetParent(this);
    UIElement* sell = SceneManager::FindChildByName(panel.get(), "SellButton_EditScene", true);
    if (placing) {
        if (sell != nullptr) sell->SetRender(false);
    } else {
        if (UIElement* cancel = SceneManager::FindChildByName(panel.get(), "CancelButton_EditScene", true))
            cancel->SetRender(false);
        ShowSellIcons(*panel, record == nullptr || !record->HasMasterTag("/not_sellable/"));
    }
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (withStore && dragon && own != nullptr && DragonInventoryFull(*own)) ShowStorageFull(*panel);
    // The plain pointer is taken before the hand-over, because panel may no longer hold the
    // element afterwards.
    UIElement* hung = panel.get();
    return object.AddChildElement(panel) ? hung : nullptr;
}

void SceneMainField::EnterTownEdit() {
    marks_.Set(FieldMarks::kNewItem, false);
    // With storage on, the mode changes here only if the inventory is already loaded. Otherwise
    // the list is requested first, and the loading scene opens only when that request was
    // accepted.
    if (!StorageOn() || GameStateManager::Get().inventoryLoaded) {
        SetEditMode(kFieldEditTown);
    } else if (RequestInvenListEditMode() != 0) {
        SceneManager::Get().OpenScene("Loading");
    }
}

void SceneMainField::ReleaseInTownEdit(uint32_t tapped, bool moved) {
    // An empty hand picks up the tapped object. A full hand sets its object down only on a still
    // tap on empty ground that hit no child element; the end of a drag, or a tap on another
    // object, does neither.
    if (tapped != kNoObjectId && selectedObjectId == kNoObjectId) {
        PickUpForEdit(tapped);
    } else if (tapped == kNoObjectId && !moved && !releaseHitChild && selectedObjectId != kNoObjectId) {
        SetDownEditedObject();
    }
}

void SceneMainField::DragEditedObjectTo(GridCell cell) {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    if (object == nullptr) return;
    // Only the object on screen follows the finger. Its record keeps the last recorded place,
    // which PutBack needs if the new cell turns out to be blocked.
    object->cell = cell;
    object->UpdateImageFromCell();
}

namespace {

// Whether the edited object may stand at its present cell and turn (its own cells are lifted).
bool MayStand(const RanchOnTileObjectManager& objects, const RanchOnTileObjectInstance& object) {
    return objects.CanPlaceObject(object.id, object.cell, object.IsMirrored(), true);
}

// Puts the object back where its record says, turned as the record says; its cells are marked.
void PutBack(RanchOnTileObjectManager& objects, RanchOnTileObjectInstance& object) {
    if (object.record == nullptr) return;
    // The turn is restored before the cells are taken, so that they are taken for the footprint
    // the record describes.
    objects.TurnObject(object.id, object.record->direction == 1);
    objects.PlaceObject({object.record->posX, object.record->posY}, &object);
}

// The object number a move is recorded under, and the records that take the new place.
int32_t MoveKey(const FieldObjectData& record) {
    // A keeper numbered 7 whose placeholderObjectNo is 42 gives 42, while an ordinary object
    // numbered 7, or a keeper with -1 there, gives 7.
    return IsSpotKeeper(record) && record.placeholderObjectNo != -1 ? record.placeholderObjectNo
                                                                    : record.number;
}

}  // namespace

bool SceneMainField::DropEditedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    // False means the object cannot stand here; it stays in hand and no move is recorded. A true
    // result does not end the edit either: SetDownEditedObject or ConfirmEditedObject does that.
    if (object == nullptr || !MayStand(objects, *object)) return false;
    if (object->record != nullptr) {
        const FieldObjectData& record = *object->record;
        const int32_t direction = object->IsMirrored() ? 1 : 0;
        if (record.posX != object->cell.x || record.posY != object->cell.y || record.direction != direction)
            RecordEditMove();
    }
    return true;
}

void SceneMainField::RecordEditMove() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (object == nullptr || object->record == nullptr || town == nullptr) return;
    FieldObjectData& record = *object->record;
    const int32_t key = MoveKey(record);
    const int32_t direction = object->IsMirrored() ? 1 : 0;
    // An entry keeps the place the object had before its first unsent move. Going from (4,5) to
    // (7,5) creates it, going on to (9,5) changes only the target, and returning to (4,5) with the
    // old direction removes it.
    const auto found = editMoves.find(key);
    if (found == editMoves.end()) {
        // The starting place must be read before the loop at the end overwrites the records. It
        // comes from the record the move is filed under, or from the object's own if the town has
        // none by that number.
        const FieldObjectData* keyed = town->GetFieldObjectData(key);
        const FieldObjectData& from = keyed ? *keyed : record;
        // The values are matched by position: both points come first, then the old and the new
        // direction.
        editMoves[key] = {key,      from.posX, from.posY, object->cell.x, object->cell.y, from.direction,
                          direction};
        // Only a new entry raises the number of waiting edits, so only this branch checks whether
        // an early batch is due. The entry is already in editMoves and therefore goes out with it.
        SendEditBatch();
    } else {
        // A copy is taken because erasing the entry invalidates the iterator; it is stored again
        // only if the object is still away from its start.
        EditMoveRecord move = found->second;
        editMoves.erase(found);
        // Back where the server has it: nothing left to send for this object.
        const bool home =
            move.fromX == object->cell.x && move.fromY == object->cell.y && move.fromDirection == direction;
        if (!home) {
            move.toX = object->cell.x;
            move.toY = object->cell.y;
            move.toDirection = direction;
            editMoves[key] = move;
        }
    }
    // A keeper and the object it stands for must agree on place and direction, so both are
    // updated. For other objects the second pointer is null and is skipped.
    for (FieldObjectData* moved : {&record, IsSpotKeeper(record) ? town->GetFieldObjectData(key) : nullptr}) {
        if (moved == nullptr) continue;
        moved->posX = object->cell.x;
        moved->posY = object->cell.y;
        moved->direction = direction;
    }
}

bool SceneMainField::SetDownEditedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    // Unlike ConfirmEditedObject, this refuses a blocked place and leaves the object selected and
    // in hand. It records nothing itself; DropEditedObject and RotateEditedObject do that.
    if (object == nullptr || !MayStand(objects, *object)) return false;
    objects.PlaceObject(object->cell, object);
    RemoveEditChildren(object);
    SelectObject(kNoObjectId);
    editedObjectId = kNoObjectId;
    return true;
}

void SceneMainField::RotateEditedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    if (object == nullptr || object->IsPlacementType3()) return;
    const bool turned = !object->IsMirrored();
    // The object is turned before the test, since MayStand reads its present turn. A turn that
    // does not fit stays visible but unrecorded, so PutBack can still restore the recorded
    // direction.
    objects.TurnObject(object->id, turned);
    // A placement preview keeps its turn for the order.
    if (fieldMode == kFieldMoveOne) pending.flipped = turned ? 1 : 0;
    if (object->record != nullptr && MayStand(objects, *object)) RecordEditMove();
    // Whether or not the turn was recorded, the object remains in hand, so its cells must be free
    // again when this ends.
    objects.LiftObject(object->id);
}

void SceneMainField::ConfirmEditedObject() {
    RanchOnTileObjectInstance* object = objects.GetObjectById(editedObjectId);
    if (object != nullptr) {
        // This ends the edit in either case: a place that fits is taken, and a blocked one sends
        // the object back to its last recorded place and turn. The selection is cleared even if
        // the object is gone.
        if (MayStand(objects, *object)) {
            objects.PlaceObject(object->cell, object);
        } else {
            PutBack(objects, *object);
        }
        RemoveEditChildren(object);
    }
    SelectObject(kNoObjectId);
    editedObjectId = kNoObjectId;
}

void SceneMainField::CancelEditedMove() { ConfirmEditedObject(); }

void SceneMainField::CloseEditMode() {
    // Placing a single object leaves at once, without sending the waiting moves or stored objects.
    if (fieldMode == kFieldMoveOne) {
        TutorialManager::Get().SetPhase(0, false);
        PlaceDragonSprites();
        CloseObjectMenu();
        editedObjectId = kNoObjectId;
        SetEditMode(kFieldNormal);
        return;
    }
    if (fieldMode != kFieldEditTown) return;
    // With nothing waiting the mode can close without the server. The object in hand is confirmed
    // first, so it has its cells again before normal mode starts.
    if (editMoves.empty() && editStoredObjects.empty()) {
        TutorialManager::Get().SetPhase(0, false);
        PlaceDragonSprites();
        ConfirmEditedObject();
        CloseObjectMenu();
        SetEditMode(kFieldNormal);
        return;
    }
    // Here the mode stays on and the lists are kept: OnEditBatchResult clears them and leaves the
    // mode. If the request is not accepted, no loading scene opens and the player is still
    // editing.
    const int queued = StorageOn() ? RequestFieldEditBatch(EditMoveText(), EditStoreText())
                                   : RequestFieldMoveBatch(EditMoveText());
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
}

std::string SceneMainField::EditMoveText() const {
    std::string text;
    for (const auto& [number, move] : editMoves) {
        if (!text.empty()) text += '|';
        // Only the target is sent, as number, x, y, direction. Object 12 turned at (4,7) and
        // object 15 unturned at (3,3) give "12,4,7,1|15,3,3,0"; no moves give an empty text.
        text += std::to_string(number) + ',' + std::to_string(move.toX) + ',' + std::to_string(move.toY) +
                ',' + std::to_string(move.toDirection);
    }
    return text;
}

std::string SceneMainField::EditStoreText() const {
    std::string text;
    for (const int32_t number : editStoredObjects) {
        if (!text.empty()) text += '|';
        // Objects 12 and 15 give "12|15", and an empty list gives an empty text.
        text += std::to_string(number);
    }
    return text;
}

int32_t SceneMainField::SendEditBatch() {
    const size_t pendingEdits = editMoves.size() + editStoredObjects.size();
    const int32_t threshold = GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD;
    // Moves and stored objects count together. With a threshold of 30, 29 waiting edits send
    // nothing and 30 send everything. The request comes last in the condition, so it is made only
    // when storage is on and the threshold is reached. The lists stay filled until the reply.
    if (StorageOn() && static_cast<int64_t>(pendingEdits) >= threshold &&
        RequestFieldEditBatchFlush(EditMoveText(), EditStoreText()) != 0) {
        SceneManager::Get().OpenScene("Loading");
    }
    return 0;
}

void SceneMainField::OnEditBatchResult(bool success, bool leave) {
    // The pointer is fetched before SelectObject clears the id, because the steps below still work
    // on this object.
    RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
    if (selected != nullptr) {
        // An object hanging over a blocked place returns to its recorded one before its menus and
        // panel are removed.
        if (!MayStand(objects, *selected)) PutBack(objects, *selected);
        selected->DeleteAllChildren();
    }
    if (success) {
        // The edited object takes the cell it is shown at. This needs editedObjectId, which is
        // therefore reset only further down.
        if (RanchOnTileObjectInstance* edited = objects.GetObjectById(editedObjectId))
            objects.TryMoveObject(edited->id, edited->cell);
        RemoveEditChildren(selected);
        SelectObject(kNoObjectId);
    } else {
        // The object in hand goes back where it was last set down and takes its cells again, so
        // nothing else can be placed on it.
        if (selected != nullptr) PutBack(objects, *selected);
        CloseObjectMenu();
        SceneManager::Get().ShowOkPopup(::GetText("SceneMainField", 116), ::GetText("SceneMainField", 117),
                                        kSceneName, "Relogin");
    }
    // Both outcomes empty the lists. After success the server has these edits; after a failure
    // they are dropped and not sent again, and the popup carries "Relogin".
    editMoves.clear();
    editStoredObjects.clear();
    editedObjectId = kNoObjectId;
    pending.kind = -1;
    PlaceDragonSprites();
    // An early batch passes false for leave, so the player goes on editing with empty lists and
    // nothing in hand.
    if (leave) SetEditMode(kFieldNormal);
}
