// Town edit: taking an object up, dragging, turning and setting it down, putting it into the
// inventory or selling it, the record of moves and stores not yet sent, and the edit requests that
// carry them (one batch on leaving, an early one when many edits are waiting) with what their
// replies do to the field; and the edit panel with its buttons.
#include "Scene/GameScene/Field/TownEditMode.h"

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldMarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSceneStepsHandle.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"

namespace {

constexpr int32_t kEditCameraFrames = 10;

constexpr const char* kStorageFullImage = "2_button\\storage_02.png";

// This switch governs both the store button on the edit panel and the sending of edits: with it
// off, moves travel alone when town edit is left, because SendEditBatch then sends nothing early.
bool StorageOn() { return GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE >= 1; }

// Client-made records that keep the spot of a dragon away at research (205) or at a tournament
// (209); their moves belong to the dragon's own object.
bool IsSpotKeeper(const FieldObjectData& record) {
    return record.masterObjectId == FieldObjectData::kResearchKeeperObjectId ||
           record.masterObjectId == FieldObjectData::kTournamentKeeperObjectId;
}

bool DragonAtResearch(const FieldObjectData& record) {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    // A record whose dragonNo is unknown in the current town counts as not at research; a
    // researchId of -1 means the same.
    const DragonData* dragon = town ? town->GetDragonData(record.dragonNo) : nullptr;
    return dragon != nullptr && dragon->researchId != -1;
}

// The dragon entered in the tournament is away until its result is collected: the server neither
// stores nor sells it, so it is not taken up either.
bool DragonAtTournament(const FieldSceneCalls& scene, const FieldObjectData& record) {
    return record.masterObjectId == FieldObjectData::kDragonMasterObjectId &&
           scene.IsDragonInTournament(record.dragonNo);
}

void RemoveEditChildren(RanchOnTileObjectInstance* object) {
    // Null is accepted because OnEditBatchResult passes on the selected object without knowing
    // whether there is one.
    if (object == nullptr) return;
    for (const char* child : {"ObjectBalloon", "SimpleObjectBalloon", field_widgets::kEditPanelName}) {
        if (object->HasChildElement(child)) object->RemoveChildElement(child);
    }
}

// A dragon cannot go to a dragon inventory that is full (at its own size or at the largest one).
bool DragonInventoryFull(const TownObject& own) {
    const auto stored = static_cast<int32_t>(own.inventoryDragons.size());
    // Reaching the limit already means full: with 5 places and 5 dragons stored, the next one has
    // no room.
    return stored >= GameStateManager::Get().constants.DRAGON_INVENTORY_MAX ||
           stored >= own.dragonInventoryCount;
}

void ShowSellIcons(UIElement& panel, bool sellable) {
    UIElement* sell = SceneManager::FindChildByName(&panel, "SellButton_EditScene", true);
    if (sell == nullptr) return;
    // The two icons are opposites, so one call sets both and they cannot be shown together.
    if (UIElement* icon = SceneManager::FindChildByName(sell, "icon_sell", true)) icon->SetRender(sellable);
    if (UIElement* off = SceneManager::FindChildByName(sell, "icon_sell_disable", true))
        off->SetRender(!sellable);
    // The struck-out coin still answers a tap, with the reason the object is not sold.
}

void ShowStorageFull(UIElement& panel) {
    UIElement* store = SceneManager::FindChildByName(&panel, "InvenButton_EditScene", true);
    auto* icon = store
                     ? dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(store, "storage_icon", true))
                     : nullptr;
    if (icon != nullptr) icon->SetImageName(kStorageFullImage);
}

// Placing and town edit look at the field at its natural size, around what is on screen now.
void EaseCameraToNaturalZoom() {
    Camera& camera = GetFieldCamera();
    const IntPoint centre = camera.GetPosition();
    camera.Pan({static_cast<float>(centre.x), static_cast<float>(centre.y)}, kEditCameraFrames, 1.0f);
}

constexpr size_t kExpandTextLimit = 256;

std::string FieldText(int32_t index) { return ::GetText("SceneMainField", index); }

// The sale's question promises what the purse will take of the price: a purse at its cap keeps only
// the part it has room for (none at the cap), as the server books the sale, and the question says so.
std::string SaleQuestion(const FieldObjectMasterRecord& row, const DataManager& store) {
    const std::string currency = store.GetCurrencyName(row.sell_currency_type);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // With a price of 500 and room for 120, the question names 120; with room for all 500 it is
    // the plain one with the full price. Without an own town the room cannot be worked out and the
    // full price is named.
    const int32_t fits = own != nullptr ? own->RewardCountToTake(OBJECT_KIND_CURRENCY, row.sell_currency_type,
                                                                 row.sell_currency_amount)
                                        : row.sell_currency_amount;
    if (fits >= row.sell_currency_amount)
        return FormatText(FieldText(48), row.name, row.sell_currency_amount, currency);
    return FormatText(::GetText("TownEditMode.0000"), row.name, currency, fits, currency);
}

std::string Cancel() { return ::GetText("SceneManager", 1); }

void ShowOk(int32_t index) { SceneManager::Get().ShowBox(OkNotice(FieldText(index))); }

// DropSaleQuestion rebuilds this string to find the questions about an object, so asking and
// dropping must both go through here. Number 17 gives SellFieldObject_17.
std::string SaleCommand(int32_t number) { return "SellFieldObject_" + std::to_string(number); }

// Asks with the field as the answer's target; the second button only closes.
void Ask(const std::string& message, int32_t button, const std::string& command) {
    SceneManager::Get().ShowBox(
        {.message = message,
         .splitMessage = true,
         .buttons = {{.text = FieldText(button), .target = kMainFieldSceneName, .command = command},
                     {.text = Cancel()}}});
}

// A dragon goes to the dragon inventory only while it has room and another dragon stays out;
// every refusal that applies shows its popup.
bool MayStoreDragon(const TownObject& own) {
    const GameConstants& constants = GameStateManager::Get().constants;
    const auto stored = static_cast<int32_t>(own.inventoryDragons.size());
    bool allowed = true;
    // A full inventory shows one of three popups: a plain notice at the largest size, the way to
    // the cash shop when cash is below the price of expanding, and otherwise the offer to expand.
    // The store is refused in all three cases, since expanding depends on the player's answer.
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
    // Tested even when the full inventory has already refused, so two popups can be queued. With
    // one dragon left in the count, that dragon has to stay out.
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
    // A missing entry and a null one both count as none held.
    const int32_t held = item != own.items.end() && item->second ? item->second->count : 0;
    // The refusal starts at the limit itself: with a limit of 99, an object is taken at 98 held
    // and refused at 99.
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
    // Ownership is moved out before the erase, which would otherwise destroy the dragon together
    // with its map entry.
    std::unique_ptr<DragonData> dragon = std::move(found->second);
    own.dragons.erase(found);
    dragon->isMaster = false;
    own.inventoryDragons[dragonNo] = std::move(dragon);
}

// Whether the edited object may stand at its present cell and turn (its own cells are lifted).
bool MayStand(const RanchOnTileObjectManager& objects, const RanchOnTileObjectInstance& object) {
    // The turn comes from the object as it is shown and not from its record, so a rotation not yet
    // recorded is taken into account.
    return objects.CanPlaceObject(object.id, object.cell, object.IsMirrored(), true);
}

// Puts the object back where its record says, turned as the record says; its cells are marked.
void PutBack(RanchOnTileObjectManager& objects, RanchOnTileObjectInstance& object) {
    // An object without a record has no earlier place to return to and is left where it is.
    if (object.record == nullptr) return;
    // Turned before it is placed, so the cells marked are those of the recorded direction.
    objects.TurnObject(object.id, object.record->direction == 1);
    objects.PlaceObject({object.record->posX, object.record->posY}, &object);
}

// The object number a move is recorded under, and the records that take the new place.
int32_t MoveKey(const FieldObjectData& record) {
    // A keeper's move is filed under the dragon's own object: keeper 900 with placeholder 12 is
    // recorded as 12. A keeper whose placeholder is -1, like an ordinary record, uses its own
    // number.
    return IsSpotKeeper(record) && record.placeholderObjectNo != -1 ? record.placeholderObjectNo
                                                                    : record.number;
}

}  // namespace

// Prepares the field for placing a single object. The object must already be selected when this
// runs, because the edit panel is hung on the selection and without one no panel appears.
void TownEditMode::EnterMoveOneMode() {
    EaseCameraToNaturalZoom();
    scene_.RemoveNPCs();
    hud_.CloseAllSubPanels();
    hud_.ShowSubPanel(EUGTaskbar, true, false);
    HangMoveOnePanel();
}

void TownEditMode::EnterTownEditMode() {
    EaseCameraToNaturalZoom();
    scene_.RemoveNPCs();
    hud_.CloseAllSubPanels();
    hud_.ShowSubPanel(EUGEditTop, true, true);
    hud_.ShowSubPanel(EUGEditBottom, true, true);
    const TownObject* own = GameStateManager::Get().GetMyTown();
    UIPanel* top = hud_.GetSubPanel(EUGEditTop);
    UIElement* title = top ? SceneManager::FindChildByName(top, "TitlePanel_EditScene", true) : nullptr;
    UIElement* text = title ? SceneManager::FindChildByName(title, "title_text", true) : nullptr;
    if (text != nullptr && own != nullptr) text->SetText(own->nickname + ::GetText("SceneMainField", 107));
    balloons_.CloseDragonMenu();
    // RefreshObjectBalloons cancels a placement while the mode is kFieldMoveOne, so the mode must
    // have left that value before this call.
    RefreshObjectBalloons();
    // Stores wait only within one visit of town edit; moves wait until a reply takes them.
    stored_.clear();
}

// May run repeatedly for the same object: a panel already hung is kept, and arrows are added just
// where they are missing.
void TownEditMode::HangMoveOnePanel() {
    RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    if (selected == nullptr) return;
    scene_.SelectObject(selected->id);
    // The selected object also becomes the edited one, because RotateEditedObject works on the
    // edited id.
    selection_.SetEditedObjectId(selected->id);
    if (!selected->HasChildElement(field_widgets::kEditPanelName)) HangEditPanel(*selected, true);
    PlaceEditPanelArrows(*selected);
}

void TownEditMode::PlaceEditPanelArrows(RanchOnTileObjectInstance& object) {
    const TutorialManager& guide = TutorialManager::Get();
    UIElement* panel = object.GetChildElement(field_widgets::kEditPanelName);
    std::vector<TutorialAction> actions;
    if (panel == nullptr || guide.GetActiveActions(actions) == 0) return;
    for (const TutorialAction& action : actions) {
        if (action.type != "EditModeUIArrow") continue;
        auto* target = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(panel, action.uiUnit, true));
        // A button that already carries an arrow is passed over, so repeated calls do not stack
        // arrows on it.
        if (target == nullptr || target->GetChild(TutorialManager::kArrowName) != nullptr) continue;
        std::unique_ptr<UIElement> arrow = TutorialManager::CreateArrow(action);
        if (!arrow) continue;
        // AddChild takes the unique_ptr, so the plain pointer is kept for Load, which runs once
        // the panel has accepted the arrow.
        UIElement* placed = arrow.get();
        if (target->AddChild(std::move(arrow))) placed->Load();
    }
}

// Answers true for any name it knows, even when the current mode makes that button do nothing;
// false leaves the name to the caller.
bool TownEditMode::OnEditModeButton(const std::string& name) {
    const bool editing = selection_.Mode() == kFieldEditTown;
    if (name == "MoveButton_MainField" || name == "ObjectMoveButton_MainField" ||
        name == "EditPanel_MainField") {
        EnterTownEdit();
    } else if (name == "ConfirmButton_EditScene") {
        // One confirm button serves two modes. The editing flag was read before this call, so a
        // mode change during the placement cannot also trigger the edit branch.
        if (selection_.Mode() == kFieldMoveOne) placement_.ConfirmPendingPlacement();
        if (editing) ConfirmEditedObject();
    } else if (name == "CancelMoveButton_EditScene") {
        if (editing) CancelEditedMove();
    } else if (name == "RotateButton_EditScene") {
        // Tied to the edited object and not to a mode, since turning works both while placing and
        // in town edit.
        if (selection_.EditedObjectId() != kNoObjectId) RotateEditedObject();
    } else if (name == "ClosePanel_EditScene" || name == "CancelButton_EditScene") {
        CloseEditMode();
    } else if (name == "InvenButton_EditScene") {
        if (editing) StoreSelectedObject();
    } else if (name == "SellButton_MainField" || name == "SellDragonButton_MainField" ||
               name == "SellButton_EditScene") {
        // Needs no edit mode: the sale acts on the selected object, whether or not it is being
        // edited.
        SellSelectedObject();
    } else {
        return false;
    }
    return true;
}

bool TownEditMode::PickUpForEdit(uint32_t objectId) {
    // One object is in hand at a time: while anything is selected, a second pick-up is refused
    // until the first is set down.
    if (selection_.Mode() != kFieldEditTown || selection_.ObjectId() != kNoObjectId) return false;
    RanchOnTileObjectInstance* object = objects_.GetObjectById(objectId);
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (object == nullptr || object->record == nullptr || town == nullptr) return false;
    const FieldObjectData& record = *object->record;
    if (record.HasMasterTag("/not_move/") || DragonAtResearch(record) || DragonAtTournament(scene_, record) ||
        !town->IsInUnlockedTileGroup(object->cell.x, object->cell.y))
        return false;
    // All refusals lie above this point, so a refused object leaves selection and cells as they
    // were. Lifting then frees the object's cells, without which it would block its own place in
    // MayStand.
    scene_.SelectObject(objectId);
    selection_.SetEditedObjectId(objectId);
    objects_.LiftObject(objectId);
    HangEditPanel(*object, false);
    return true;
}

// The edit panel's buttons reach the field's UI event handler through the scene as parent.
UIElement* TownEditMode::HangEditPanel(RanchOnTileObjectInstance& object, bool placing) {
    // A panel already hung is returned unchanged, even if it was made with the other value of
    // placing.
    if (UIElement* hung = object.GetChildElement(field_widgets::kEditPanelName)) return hung;
    const FieldObjectData* record = object.record;
    const FieldObjectMasterRecord* row =
        record ? FindMasterRow(&DataManager::fieldObjects, record->masterObjectId) : nullptr;
    const bool dragon = record != nullptr && record->masterObjectId == FieldObjectData::kDragonMasterObjectId;
    // An object without a record or a master row counts as storable, and so does a dragon whatever
    // its row says; for the others is_goto_inventory decides.
    const bool toInventory = record == nullptr || dragon || row == nullptr || row->is_goto_inventory == 1;
    const bool withStore = !placing && StorageOn() && toInventory;
    std::unique_ptr<UIElement> panel = SceneManager::Get().CreateUIElement(
        "UtilityUI", withStore ? "EditModePanel_MainField_Inven" : field_widgets::kEditPanelName);
    if (!panel) return nullptr;
    // Both layouts get the same name, so finding and removing the panel needs no knowledge of
    // which one was built.
    panel->SetName(field_widgets::kEditPanelName);
    panel->SetParent(&menuParent_);
    UIElement* sell = SceneManager::FindChildByName(panel.get(), "SellButton_EditScene", true);
    // Placing hides the sell button and keeps cancel; town edit hides cancel and keeps the sell
    // button with one of its two icons.
    if (placing) {
        if (sell != nullptr) sell->SetRender(false);
    } else {
        if (UIElement* cancel = SceneManager::FindChildByName(panel.get(), "CancelButton_EditScene", true))
            cancel->SetRender(false);
        ShowSellIcons(*panel, record == nullptr || !record->HasMasterTag("/not_sellable/"));
    }
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // The picture is a hint and does not disable the button: a tap still reaches MayStoreDragon,
    // which explains the refusal.
    if (withStore && dragon && own != nullptr && DragonInventoryFull(*own)) ShowStorageFull(*panel);
    // Read before the call because AddChildElement may take the panel out of the unique_ptr.
    UIElement* hung = panel.get();
    return object.AddChildElement(panel) ? hung : nullptr;
}

void TownEditMode::EnterTownEdit() {
    marks_.Set(FieldMarks::kNewItem, false);
    // With storage on, editing waits for the inventory list, since storing is checked against what
    // is already held. If the list has to be requested, the mode is not changed here, and the
    // loading scene opens when the request returns non-zero.
    if (!StorageOn() || GameStateManager::Get().inventoryLoaded) {
        steps_().SetEditMode(kFieldEditTown);
    } else if (RequestInvenListEditMode() != 0) {
        SceneManager::Get().OpenScene("Loading");
    }
}

void TownEditMode::ReleaseInTownEdit(uint32_t tapped, bool moved, bool hitObjectWidget) {
    // With an empty hand, a release on an object picks it up. With an object in hand, a plain tap
    // on bare ground sets it down, while a release after a drag, on a widget or on another object
    // leaves it in hand.
    if (tapped != kNoObjectId && selection_.ObjectId() == kNoObjectId) {
        PickUpForEdit(tapped);
    } else if (tapped == kNoObjectId && !moved && !hitObjectWidget && selection_.ObjectId() != kNoObjectId) {
        SetDownEditedObject();
    }
}

void TownEditMode::DragEditedObjectTo(GridCell cell) {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    if (object == nullptr) return;
    // A drag changes the cell and the picture alone. The record keeps the last recorded place,
    // which is what PutBack returns to.
    object->cell = cell;
    object->UpdateImageFromCell();
}

bool TownEditMode::DropEditedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    // False means the spot cannot take the object: nothing is recorded, and it stays in hand at
    // the dragged cell.
    if (object == nullptr || !MayStand(objects_, *object)) return false;
    if (object->record != nullptr) {
        const FieldObjectData& record = *object->record;
        const int32_t direction = object->IsMirrored() ? 1 : 0;
        // Compared with the record, so a drop on the same spot in the same turn adds no edit. The
        // cells stay lifted until the object is set down or confirmed.
        if (record.posX != object->cell.x || record.posY != object->cell.y || record.direction != direction)
            RecordEditMove();
    }
    return true;
}

void TownEditMode::RecordEditMove() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (object == nullptr || object->record == nullptr || town == nullptr) return;
    FieldObjectData& record = *object->record;
    const int32_t key = MoveKey(record);
    const int32_t direction = object->IsMirrored() ? 1 : 0;
    // An object has one entry, which keeps its first starting place while later moves change the
    // target. Going from (3, 4) to (6, 4) and on to (8, 4) leaves one move from (3, 4) to (8, 4);
    // returning to (3, 4) in the original turn removes it.
    const auto found = moves_.find(key);
    if (found == moves_.end()) {
        // For a spot keeper the starting place is read from the dragon's own object if the town
        // has it, because the move is filed under that number.
        const FieldObjectData* keyed = town->GetFieldObjectData(key);
        const FieldObjectData& from = keyed ? *keyed : record;
        moves_[key] = {key, from.posX, from.posY, object->cell.x, object->cell.y, from.direction, direction};
        // A new entry raises the number of pending edits, so the limit is tested here; changing an
        // existing entry does not raise it.
        SendEditBatch();
    } else {
        // Copied before the erase, after which found may no longer be used.
        EditMoveRecord move = found->second;
        moves_.erase(found);
        // Back where the server has it: nothing left to send for this object.
        const bool home =
            move.fromX == object->cell.x && move.fromY == object->cell.y && move.fromDirection == direction;
        if (!home) {
            move.toX = object->cell.x;
            move.toY = object->cell.y;
            move.toDirection = direction;
            moves_[key] = move;
        }
    }
    // The records take the new place at once, without waiting for the server, so later drops and
    // PutBack compare with the latest place. A keeper and the dragon's own object change together,
    // so the two do not drift apart.
    for (FieldObjectData* moved : {&record, IsSpotKeeper(record) ? town->GetFieldObjectData(key) : nullptr}) {
        if (moved == nullptr) continue;
        moved->posX = object->cell.x;
        moved->posY = object->cell.y;
        moved->direction = direction;
    }
}

bool TownEditMode::SetDownEditedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    // On a blocked spot the object stays in hand with its panel, whereas ConfirmEditedObject would
    // send it back to its recorded place.
    if (object == nullptr || !MayStand(objects_, *object)) return false;
    objects_.PlaceObject(object->cell, object);
    RemoveEditChildren(object);
    scene_.SelectObject(kNoObjectId);
    selection_.ForgetEditedObject();
    return true;
}

void TownEditMode::RotateEditedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    if (object == nullptr || object->IsPlacementType3()) return;
    const bool turned = !object->IsMirrored();
    objects_.TurnObject(object->id, turned);
    // A placement preview keeps its turn for the order.
    if (selection_.Mode() == kFieldMoveOne) placement_.SetFlipped(turned);
    // Recorded only if the object fits its cell in the new turn. Where it does not, the turn is
    // merely shown, and a later drop on a valid spot records it.
    if (object->record != nullptr && MayStand(objects_, *object)) RecordEditMove();
    // Lifted again after the turn, so an object in hand ends up holding no cells whatever the turn
    // did to the marks.
    objects_.LiftObject(object->id);
}

void TownEditMode::ConfirmEditedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.EditedObjectId());
    if (object != nullptr) {
        if (MayStand(objects_, *object)) {
            objects_.PlaceObject(object->cell, object);
        } else {
            // The recorded place is that of the last recorded move and not where the whole edit
            // began, since RecordEditMove updates the record.
            PutBack(objects_, *object);
        }
        RemoveEditChildren(object);
    }
    // Cleared even when the object was not found, so no id of a vanished object remains selected
    // or edited.
    scene_.SelectObject(kNoObjectId);
    selection_.ForgetEditedObject();
}

// Cancelling takes back no recorded move: the object is set down where it is if it may stand
// there, and otherwise returns to its recorded place.
void TownEditMode::CancelEditedMove() { ConfirmEditedObject(); }

void TownEditMode::CancelPlacement() {
    TutorialManager::Get().SetPhase(0, false);
    scene_.PlaceDragonSprites();
    placement_.EndPlacement();
}

void TownEditMode::RefreshObjectBalloons() {
    // While placing, a refresh ends the placement instead, so CloseObjectMenus also drops a
    // pending preview.
    if (selection_.Mode() == kFieldMoveOne) {
        CancelPlacement();
        return;
    }
    balloons_.RefreshObjectBalloons();
}

void TownEditMode::CloseObjectMenus() {
    RefreshObjectBalloons();
    balloons_.CloseDragonMenu();
    lockedLand_.CloseBalloon();
}

void TownEditMode::CloseEditMode() {
    if (selection_.Mode() == kFieldMoveOne) {
        CancelPlacement();
        return;
    }
    if (selection_.Mode() != kFieldEditTown) return;
    // With nothing to send, town edit ends at once and the object in hand is settled before the
    // mode changes. Otherwise the mode stays as it is, and OnEditBatchResult ends it when called
    // with leave set.
    if (moves_.empty() && stored_.empty()) {
        TutorialManager::Get().SetPhase(0, false);
        scene_.PlaceDragonSprites();
        ConfirmEditedObject();
        RefreshObjectBalloons();
        steps_().SetEditMode(kFieldNormal);
        return;
    }
    const int queued = StorageOn() ? RequestFieldEditBatch(EditMoveText(), EditStoreText())
                                   : RequestFieldMoveBatch(EditMoveText());
    // A request that returns zero opens no loading scene and leaves the pending edits and the mode
    // unchanged.
    if (queued != 0) SceneManager::Get().OpenScene("Loading");
}

std::string TownEditMode::EditMoveText() const {
    std::string text;
    for (const auto& [number, move] : moves_) {
        if (!text.empty()) text += '|';
        // One entry holds the number, target x, target y and turn: object 12 at (8, 4) unturned
        // and object 15 at (2, 9) turned give 12,8,4,0|15,2,9,1. The starting place is not sent;
        // it serves to notice a return in RecordEditMove.
        text += std::to_string(number) + ',' + std::to_string(move.toX) + ',' + std::to_string(move.toY) +
                ',' + std::to_string(move.toDirection);
    }
    return text;
}

std::string TownEditMode::EditStoreText() const {
    std::string text;
    // Numbers keep the order in which they were stored: 31 and then 7 give 31|7. An empty list
    // gives an empty text.
    for (const int32_t number : stored_) {
        if (!text.empty()) text += '|';
        text += std::to_string(number);
    }
    return text;
}

int32_t TownEditMode::SendEditBatch() {
    // Moves and stores count together: with a limit of 20, 15 moves and 5 stores are enough to
    // send. The lists are not emptied here but in OnEditBatchResult, and the function returns 0
    // whether or not it sent anything.
    const size_t pendingEdits = moves_.size() + stored_.size();
    const int32_t threshold = GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD;
    if (StorageOn() && static_cast<int64_t>(pendingEdits) >= threshold &&
        RequestFieldEditBatchFlush(EditMoveText(), EditStoreText()) != 0) {
        SceneManager::Get().OpenScene("Loading");
    }
    return 0;
}

void TownEditMode::OnEditBatchResult(bool success, bool leave) {
    RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    if (selected != nullptr) {
        // The object in hand may be hovering over a blocked spot, so it first returns to its
        // recorded place. Its panel and balloons go whether the request succeeded or failed.
        if (!MayStand(objects_, *selected)) PutBack(objects_, *selected);
        selected->DeleteAllChildren();
    }
    if (success) {
        // Needs the edited id, so it must run before ForgetEditedObject below. The cell used is
        // the one left by the PutBack above if the hovered spot was blocked.
        if (RanchOnTileObjectInstance* edited = objects_.GetObjectById(selection_.EditedObjectId()))
            objects_.TryMoveObject(edited->id, edited->cell);
        RemoveEditChildren(selected);
        scene_.SelectObject(kNoObjectId);
    } else {
        // The object in hand goes back where it was last set down and takes its cells again, so
        // nothing else can be placed on it.
        if (selected != nullptr) PutBack(objects_, *selected);
        RefreshObjectBalloons();
        SceneManager::Get().ShowBox({.message = ::GetText("SceneMainField", 116),
                                     .buttons = {{.text = ::GetText("SceneMainField", 117),
                                                  .target = kMainFieldSceneName,
                                                  .command = "Relogin"}}});
    }
    // The lists are emptied after a failure too: the refused edits are not sent again, and the
    // popup offers a new login instead.
    moves_.clear();
    stored_.clear();
    selection_.ForgetEditedObject();
    placement_.DropOrder();
    scene_.PlaceDragonSprites();
    // Without leave the mode stays the same, so editing can go on after an early batch.
    if (leave) steps_().SetEditMode(kFieldNormal);
}

void TownEditMode::KeepUnsentMove(FieldObjectData& record) const {
    // Lays the pending target over the given record, so a record carrying the older place does not
    // undo an edit that is still waiting. A record without a pending move is left untouched.
    const auto move = moves_.find(MoveKey(record));
    if (move == moves_.end()) return;
    record.posX = move->second.toX;
    record.posY = move->second.toY;
    record.direction = move->second.toDirection;
}

void TownEditMode::HoldInstead(uint32_t replaced, RanchOnTileObjectInstance& upgraded, GridCell at,
                               bool mirrored) {
    // Acts just when the replaced object is the one in hand during town edit; in any other case
    // the upgraded object stays as the caller left it.
    if (replaced == kNoObjectId || selection_.EditedObjectId() != replaced ||
        selection_.Mode() != kFieldEditTown)
        return;
    selection_.SetEditedObjectId(upgraded.id);
    // In hand the object takes no cells, as the one it replaces took none.
    objects_.LiftObject(upgraded.id);
    objects_.TurnObject(upgraded.id, mirrored);
    // The cell is assigned directly, without marking anything, so the picture has to be brought
    // along by the next call.
    upgraded.cell = at;
    upgraded.UpdateImageFromCell();
    scene_.SelectObject(upgraded.id);
    HangEditPanel(upgraded, false);
}

void TownEditMode::StoreSelectedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* record = object ? object->record : nullptr;
    const bool dragon = record != nullptr && record->masterObjectId == FieldObjectData::kDragonMasterObjectId;
    const bool allowed = record != nullptr && own != nullptr &&
                         (dragon ? MayStoreDragon(*own) : MayStoreObject(*own, record->masterObjectId));
    if (!allowed) {
        // The object was lifted for editing: it is set down again, or back where the server has it.
        ConfirmEditedObject();
        scene_.RefreshResourcePanel();
        return;
    }
    // Both values are copied now because the record must not be read after its map entry is erased
    // below, while they are needed until the end.
    const int32_t number = record->number;
    const int32_t classId = record->masterObjectId;
    // A stored object is no longer on the field, so its waiting move is dropped and its number is
    // sent in the store list alone.
    moves_.erase(number);
    if (dragon) {
        StoreDragon(*own, record->dragonNo);
        dragonSprites_.Forget(record->dragonNo);
    }
    // The link is cut before the erase, so the object never points at a removed record.
    object->record = nullptr;
    own->fieldObjects.erase(number);
    // The object's place is still needed to find its neighbours, so this comes before
    // RemoveObject.
    if (object->IsPlacementType3()) balloons_.RefreshNeighbourFloors(*object);
    // Selection and edited id are let go before the removal, so neither names an object that is
    // gone.
    scene_.SelectObject(kNoObjectId);
    selection_.ForgetEditedObject();
    objects_.RemoveObject(object->id, false);
    scene_.RefreshResourcePanel();
    // A dragon already went to inventoryDragons through StoreDragon; other objects become
    // inventory items of their class.
    if (!dragon) own->AddInventoryItemData(classId, OBJECT_KIND_FIELD_OBJECT, 0);
    // Added before the call below, so this store counts towards the limit and is part of the text
    // if a batch goes out.
    stored_.push_back(number);
    SendEditBatch();
}

void TownEditMode::SellSelectedObject() {
    RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    const FieldObjectData* record = object ? object->record : nullptr;
    if (record == nullptr) return;
    if (record->HasMasterTag("/not_sellable/")) {
        SceneManager::Get().ShowBox(OkNotice(::GetText("ServerMessageHandlerField", 1)));
        return;
    }
    const int32_t number = record->number;
    // An object tagged for research is not sold while the trail table still counts dragons under
    // its number.
    if (record->HasMasterTag("/research/") && ResearchTrailTable::Get().GetDragonCount(number, 0) > 0) {
        ShowOk(47);
        return;
    }
    // These two placement types are sold without a question. If the request returns zero, the
    // panel stays and no loading scene opens, so the player can try again.
    if (object->IsPlacementType2() || object->IsPlacementType3()) {
        if (RequestShopSell(number) == 0) return;
        if (object->HasChildElement(field_widgets::kEditPanelName))
            object->RemoveChildElement(field_widgets::kEditPanelName);
        SceneManager::Get().OpenScene("Loading");
        return;
    }
    if (record->masterObjectId == FieldObjectData::kDragonMasterObjectId) {
        // A dragon goes through the custom popup instead of the sale question. Its kind and the
        // object number are set before the scene opens, so they are in place when it starts.
        if (SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup()) {
            popup->kind = "DragonRetire";
            popup->argument = std::to_string(number);
        }
        SceneManager::Get().OpenScene(SceneCustomPopup::kName);
        return;
    }
    const std::string command = SaleCommand(number);
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, record->masterObjectId);
    const DataManager* store = GetDataManager();
    // Without the master row or the data store, no name or price can be given, so a general
    // question is asked; its answer carries the same command.
    if (row != nullptr && store != nullptr) {
        Ask(SaleQuestion(*row, *store), 49, command);
    } else {
        Ask(FieldText(50), 51, command);
    }
}

void TownEditMode::DropSaleQuestion(int32_t number) {
    // The questions are found by their command, so the object's number is enough and the object
    // itself may already be gone. Without a popup scene nothing happens.
    if (ScenePopup* popup = SceneManager::Get().GetScenePopup())
        popup->DropQuestionsAnswering(SaleCommand(number));
}

void TownEditMode::Clear() {
    // Pending edits are discarded without being sent, and neither the objects nor their records
    // are moved back.
    moves_.clear();
    stored_.clear();
    selection_.ForgetEditedObject();
}
