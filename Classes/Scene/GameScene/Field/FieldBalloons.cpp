// The marks over the lair, collection and tournament buildings, the object menus and their
// closing, and the connected look of floor pieces.
#include "Scene/GameScene/Field/FieldBalloons.h"

#include <algorithm>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/Camera.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldCountdowns.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/TextureImage.h"
#include "UI/UIPanel.h"

namespace {

// These names are both the widget names and the lookup keys for a mark already up, so putting up
// and removing must use the same one.
constexpr const char* kLairBalloon = "LairBalloon";
constexpr const char* kTournamentReady = "TournamentReady";
constexpr const char* kTournamentFinish = "TournamentFinish";
constexpr const char* kTournamentProgress = "TournamentProgress";
constexpr const char* kRefreshMenu = "refreshmenu";
// A live lair mark is rebuilt through the event queue; more queued rebuilds would add nothing.
constexpr size_t kMaxQueuedLairRefreshes = 2;
constexpr int32_t kTextLimitBytes = 300;

// A balloon widget of a template group under its widget name; null unless the template makes a
// panel of it.
std::unique_ptr<UIElement> CreateNamedBalloon(std::string_view group, std::string_view element,
                                              std::string_view name) {
    std::unique_ptr<UIElement> widget = SceneManager::Get().CreateUIElement(group, element);
    if (!widget || dynamic_cast<UIPanel*>(widget.get()) == nullptr) return nullptr;
    // The name is set apart from the template, so two looks can share it: "LairBalloon_New" is
    // also found and removed as "LairBalloon".
    widget->SetName(name);
    return widget;
}

// Null passes through: a missing building, or one that is not a sprited object, gives no sprite.
Sprite* BuildingSprite(const RanchOnTileObjectInstance* building) {
    const auto* sprited = dynamic_cast<const SpritedObject*>(building);
    return sprited ? sprited->GetSprite() : nullptr;
}

bool IsOwnTownShown() { return !GameStateManager::Get().visiting; }

int32_t OwnTournamentState() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // Without an own town the state counts as none, which leaves the tournament building
    // unchanged.
    return own ? own->GetTournamentState() : TownObject::kTournamentNone;
}

// Whether a record of the class lies at the cell in the town.
bool HasPieceAt(const TownObject& town, int32_t classId, GridCell at) {
    // Compares the stored record cells, not the on-tile objects, so a piece that is being placed
    // and has no record yet is not found.
    return std::any_of(town.fieldObjects.begin(), town.fieldObjects.end(), [&](const auto& entry) {
        const FieldObjectData* record = entry.second.get();
        return record && record->masterObjectId == classId && record->posX == at.x && record->posY == at.y;
    });
}

// The four neighbour cells in the order of the image suffixes n, s, w, e.
struct Neighbour {
    int32_t dx;
    int32_t dy;
    char suffix;
};
// The order is part of the image names: ApplyFloorImage appends the suffixes in this sequence, so
// reordering the rows would ask for different pieces.
constexpr Neighbour kNeighbours[] = {{0, -1, 'n'}, {0, 1, 's'}, {-1, 0, 'w'}, {1, 0, 'e'}};

}  // namespace

// Switches between three looks: no mark without lairs, a plain mark, and a new mark while the user
// setting "lair" is "n". A mark that is already up is taken down and a rebuild is queued; a later
// call that finds none builds it.
void FieldBalloons::RefreshLairBalloon() {
    if (GameStateManager::Get().visiting) return;
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    RanchOnTileObjectInstance* building = world_.objects.GetObjectById(world_.landmarks.lairBuildingId);
    if (town == nullptr || building == nullptr) return;
    // The count of occupied lairs: the login's, before any lair list is read, so that an egg laid
    // in an earlier session shows its mark on entry.
    const bool hasLairs = town->lairCount >= 1;
    const bool unseen = GetUserSetting("lair") == "n";
    if (!hasLairs) {
        if (!building->HasChildElement(kLairBalloon)) return;
        // The building goes back to its normal motion together with the mark, since "stand_new"
        // would otherwise keep playing without lairs.
        if (Sprite* sprite = BuildingSprite(building)) sprite->SetMotion("stand_00");
        building->RemoveChildElement(kLairBalloon);
        return;
    }
    if (building->HasChildElement(kLairBalloon)) {
        // Rebuilt from the event queue, so that the new look replaces the old one once it is gone.
        building->RemoveChildElement(kLairBalloon);
        // Only bare events count as rebuilds; a "refreshmenu" event carrying fields is not one of
        // them. With two bare ones waiting, the mark is removed and no third is added.
        const auto queued = std::count_if(
            eventQueue_.Events().begin(), eventQueue_.Events().end(),
            [](const FieldEvent& event) { return event.kind == kRefreshMenu && event.fields.empty(); });
        if (static_cast<size_t>(queued) >= kMaxQueuedLairRefreshes) return;
        eventQueue_.Add(FieldEvent{kRefreshMenu, {}});
        return;
    }
    std::unique_ptr<UIElement> balloon =
        CreateNamedBalloon("UtilityUI", unseen ? "LairBalloon_New" : "LairBalloon", kLairBalloon);
    if (!balloon) return;
    building->AddChildElement(balloon);
    if (!unseen) return;
    if (Sprite* sprite = BuildingSprite(building)) sprite->SetMotion("stand_new");
}

// Shows the mark when the own town has a completable collection, in its animated form while
// "COLLECTION_NEW" is "YES". The setting is read but not cleared here; RefreshCollectionBalloon
// does that.
void FieldBalloons::CreateCollectionBalloon() {
    RanchOnTileObjectInstance* building = world_.objects.GetObjectById(world_.landmarks.collectionBuildingId);
    if (building == nullptr) return;
    // In a friend's town the mark is removed, because the collections counted are the player's
    // own.
    if (!IsOwnTownShown()) {
        if (building->HasChildElement(field_widgets::kCollectionBalloonName))
            building->RemoveChildElement(field_widgets::kCollectionBalloonName);
        return;
    }
    DataManager* data = GetDataManager();
    if (data == nullptr || data->CountCompletableCollections() <= 0) return;
    PutUpCollectionBalloon(*building, GetUserSetting("COLLECTION_NEW") == "YES");
}

// The collection book opening: an owed new mark becomes the plain one; without a completable
// collection the mark goes.
void FieldBalloons::RefreshCollectionBalloon() {
    if (!IsOwnTownShown()) return;
    RanchOnTileObjectInstance* building = world_.objects.GetObjectById(world_.landmarks.collectionBuildingId);
    DataManager* data = GetDataManager();
    if (building == nullptr || data == nullptr) return;
    const int32_t completable = data->CountCompletableCollections();
    // The setting is cleared before the plain mark is put up, so the next call takes the path
    // below and leaves that mark alone. With no completable collection the setting stays, and the
    // new look is still owed later.
    if (completable >= 1 && GetUserSetting("COLLECTION_NEW") == "YES") {
        RemoveUserSetting("COLLECTION_NEW");
        PutUpCollectionBalloon(*building, false);
        return;
    }
    ShowPlainCollectionMark(*building, completable);
}

// Brings the mark in line with the count: below 1 it is removed, from 1 on it is added if missing.
// Repeated calls therefore do not stack marks.
void FieldBalloons::ShowPlainCollectionMark(RanchOnTileObjectInstance& building, int32_t completable) {
    if (completable < 1) {
        if (building.HasChildElement(field_widgets::kCollectionBalloonName))
            building.RemoveChildElement(field_widgets::kCollectionBalloonName);
    } else if (!building.HasChildElement(field_widgets::kCollectionBalloonName)) {
        PutUpCollectionBalloon(building, false);
    }
}

// Both looks get the same child name, so the checks and removals above work for either.
void FieldBalloons::PutUpCollectionBalloon(RanchOnTileObjectInstance& building, bool animated) {
    std::unique_ptr<UIElement> balloon =
        CreateNamedBalloon("UtilityUI2", animated ? "CollectionBalloon_Ani" : "CollectionBalloon",
                           field_widgets::kCollectionBalloonName);
    if (balloon) building.QueueChildElement(std::move(balloon));
}

// Puts the entered dragon's sprite at (0, 0) while the tournament is running or has ended. In the
// other states the sprite is not touched.
void FieldBalloons::ParkTournamentDragonSprite() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || own->tournament == nullptr) return;
    const int32_t state = own->GetTournamentState();
    if (state != TownObject::kTournamentRunning && state != TownObject::kTournamentEnded) return;
    const uint32_t spriteId = world_.dragonSprites.IdOf(own->tournament->enteredDragonNo);
    if (spriteId == kNoObjectId) return;
    // The lookup returns a general on-tile object, so the cast makes sure that a dragon is moved;
    // a null lookup falls out here too.
    auto* dragon = dynamic_cast<DragonSprite*>(world_.objects.GetObjectById(spriteId));
    Sprite* image = dragon ? dragon->GetSprite() : nullptr;
    if (image == nullptr) return;
    const UIPoint at = image->GetAbsolutePosition();
    if (at.x != 0 || at.y != 0) image->SetPosition(0, 0);
}

// Chooses the building's balloon and motion from the own town's tournament state. The motion is
// collected in a local and applied once at the end; left empty, it means that the building keeps
// its current one.
void FieldBalloons::RefreshTournamentBalloon() {
    if (!IsOwnTownShown()) return;
    RanchOnTileObjectInstance* building = world_.objects.GetObjectById(world_.landmarks.tournamentBuildingId);
    if (building == nullptr) return;
    std::string motion;
    // A finished or not yet entered tournament shows its one balloon, built once.
    auto showStateBalloon = [&](const char* name, const char* element, const char* stateMotion) {
        // With this state's balloon already up, the early return leaves the motion empty too, so a
        // repeated call changes nothing.
        if (building->HasChildElement(name)) return;
        // Clears the balloon of the previous state, for example the ready one when the tournament
        // has ended. It takes all children, so an open menu on this building goes as well.
        building->RemoveAllChildElements();
        if (std::unique_ptr<UIElement> balloon = CreateNamedBalloon("UtilityUI2", element, name)) {
            building->QueueChildElement(std::move(balloon));
        }
        motion = stateMotion;
    };
    switch (OwnTournamentState()) {
        case TownObject::kTournamentEnded:
            showStateBalloon(kTournamentFinish, "TournamentBalloon_Finish", "tournament_01");
            break;
        case TownObject::kTournamentRunning:
            // During town edit a running tournament leaves the building's children and motion as
            // they are.
            if (world_.selection.Mode() != kFieldEditTown &&
                !building->HasChildElement(kTournamentProgress)) {
                building->RemoveAllChildElements();
                motion = "tournament_00";
            }
            RefreshTournamentProgressText();
            break;
        case TownObject::kTournamentNotEntered:
            showStateBalloon(kTournamentReady, "TournamentBalloon_Ready", "stand_00");
            break;
        default:
            break;
    }
    Sprite* sprite = BuildingSprite(building);
    // A motion that is already playing is not set again.
    if (!motion.empty() && sprite != nullptr && sprite->GetCurrentMotion().name != motion)
        sprite->SetMotion(motion);
}

// Rewrites the dragon's name and the time left on a progress balloon that is already up; it does
// not create one. A dragon missing from the town gives an empty name.
void FieldBalloons::RefreshTournamentProgressText() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (!IsOwnTownShown() || own == nullptr || own->GetTournamentState() != TownObject::kTournamentRunning ||
        !own->tournament)
        return;
    const RanchOnTileObjectInstance* building =
        world_.objects.GetObjectById(world_.landmarks.tournamentBuildingId);
    const UIElement* balloon = building ? building->GetChildElement(kTournamentProgress) : nullptr;
    if (balloon == nullptr) return;
    const DragonData* dragon = own->GetDragonData(own->tournament->enteredDragonNo);
    if (UIElement* message = balloon->GetChild("txt_message")) {
        message->SetText(FormatTextLimited(kTextLimitBytes, ::GetText("SceneMainField.0110"),
                                           dragon ? dragon->name : std::string()));
    }
    // Past the end date the time is held at 0, so the clock never shows a negative value.
    const int64_t remaining = std::max<int64_t>(0, own->tournament->endDate - GetServerTimeSeconds());
    // For 7325 seconds this gives 2 hours, 2 minutes and 5 seconds. Hours do not roll over into
    // days: 90000 seconds are 25 hours. The cap keeps the narrowing to 32 bits in range.
    const auto hours = static_cast<int32_t>(std::min<int64_t>(remaining / 3600, INT32_MAX));
    const auto minutes = static_cast<int32_t>(remaining % 3600 / 60);
    const auto seconds = static_cast<int32_t>(remaining % 60);
    if (UIElement* time = balloon->GetChild("txt_time")) {
        // From 3600 seconds on the text with hours is used; 3599 seconds shows 59 minutes and 59
        // seconds in the shorter one.
        time->SetText(remaining >= 3600 ? FormatTextLimited(kTextLimitBytes, ::GetText("SceneMainField.0111"),
                                                            hours, minutes, seconds)
                                        : FormatTextLimited(kTextLimitBytes, ::GetText("SceneMainField.0112"),
                                                            minutes, seconds));
    }
}

void FieldBalloons::RefreshRecordBalloons() { world_.objects.RefreshRecordBalloons(); }

// Closes the selected object's menus and ends a placement in progress. The order is dropped and
// the selection cleared even when the selected object no longer exists.
void FieldBalloons::RefreshObjectBalloons() {
    RanchOnTileObjectInstance* selected = world_.objects.GetObjectById(world_.selection.ObjectId());
    if (selected != nullptr) {
        for (const char* menu :
             {"ObjectBalloon", "SimpleObjectBalloon", "EditModePanel_MainField", "TransferUnlockBalloon"}) {
            if (selected->HasChildElement(menu)) selected->RemoveChildElement(menu);
        }
    }
    // The preview must be removed before Drop, because its object id is read from the placement
    // order. A floor piece also has its neighbours redrawn, since their connected look depends on
    // the cells around them.
    if (world_.selection.Mode() == kFieldMoveOne) {
        if (selected != nullptr && selected->IsPlacementType3()) RefreshNeighbourFloors(*selected);
        world_.objects.RemoveObject(placementOrder_.previewObjectId, false);
    }
    placementOrder_.Drop();
    world_.scene.SelectObject(kNoObjectId);
}

// Redraws the pieces of the same class on the four cells around this one. Numbers are collected
// from the own town first; those without a record in the town on show, or without an object, are
// skipped.
void FieldBalloons::RefreshNeighbourFloors(const RanchOnTileObjectInstance& piece) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (own == nullptr || shown == nullptr) return;
    std::vector<int32_t> neighbours;
    for (const Neighbour& side : kNeighbours) {
        const GridCell at{piece.cell.x + side.dx, piece.cell.y + side.dy};
        // Cells beyond the low edges are left out: for a piece at (3, 0) the northern cell (3, -1)
        // is skipped and the other three are searched.
        if (at.x < 0 || at.y < 0) continue;
        for (const auto& [number, record] : own->fieldObjects) {
            if (record && record->masterObjectId == piece.classId && record->posX == at.x &&
                record->posY == at.y) {
                neighbours.push_back(number);
            }
        }
    }
    for (const int32_t number : neighbours) {
        const FieldObjectData* record = shown->GetFieldObjectData(number);
        RanchOnTileObjectInstance* neighbour = world_.objects.FindObjectByRecordNo(number);
        if (record == nullptr || neighbour == nullptr) continue;
        ApplyFloorImage(neighbour, record->masterObjectId, {record->posX, record->posY}, nullptr);
    }
}

// Undoes what choosing a dragon opened: its lists, its balloon, the selection and the panels.
// Returning early on -1 keeps a call without a chosen dragon from changing the panels.
void FieldBalloons::CloseDragonMenu() {
    if (world_.selection.DragonNo() == -1) return;
    RanchOnTileObjectInstance* dragon =
        world_.objects.GetObjectById(world_.dragonSprites.IdOf(world_.selection.DragonNo()));
    if (dragon != nullptr) {
        for (const int32_t list : {EUGResearchList, EUGEnemyList}) {
            // Just a list that is open brings back the taskbar and main panel and moves the
            // camera; otherwise the view stays where it is.
            if (!world_.hud.IsSubPanelShown(list)) continue;
            world_.hud.ShowSubPanel(list, false, true);
            world_.hud.ShowSubPanel(EUGTaskbar, true, true);
            world_.hud.ShowSubPanel(EUGMain, true, true);
            // The camera aims 150 above the dragon's image: an image at (400, 300) gives the
            // target (400, 150). Without an image the position counts as (0, 0).
            const UIPoint at = dragon->mainImage ? dragon->mainImage->GetPosition() : UIPoint{};
            GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y - 150)}, 15,
                                 world_.selection.FocusZoom());
        }
        if (dragon->HasChildElement(field_widgets::kDragonBalloonName))
            dragon->RemoveChildElement(field_widgets::kDragonBalloonName);
    }
    // From here on the steps run even if the dragon has no object on the field, so the selection
    // cannot stay stuck on it. The hearts are flushed while the selection still names the dragon.
    batches_.FlushDragonHeartBatch();
    world_.selection.SetDragonNo(-1);
    // The dragon drawn darker while chosen is drawn as it is again.
    world_.scene.SelectObject(kNoObjectId);
    if (world_.hud.IsSubPanelShown(EUGDragonSelect)) {
        world_.hud.ShowSubPanel(EUGDragonSelect, false, true);
        world_.hud.ShowSubPanel(EUGMain, true, true);
    }
    world_.hud.ShowSubPanel(EUGFriendBottom, true, true);
}

// Builds the image name from the layer row's base name plus one letter for each neighbour of the
// same class. Pieces to the north and east add "ne", all four sides add "nswe", and a lone piece
// keeps the base name. The cell in `extra` counts as occupied even without a record there.
void FieldBalloons::ApplyFloorImage(RanchOnTileObjectInstance* object, int32_t classId, GridCell at,
                                    const GridCell* extra) {
    const FieldObjectLayerMasterRecord* layer = FindMasterRow(&DataManager::fieldObjectLayers, classId);
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    // A missing land image, or one that is not a texture image, ends in null here and leaves the
    // object as it was.
    auto* land = object ? dynamic_cast<TextureImage*>(object->landImage.get()) : nullptr;
    if (layer == nullptr || town == nullptr || land == nullptr) return;
    std::string name = layer->land_image_name;
    for (const Neighbour& side : kNeighbours) {
        const GridCell next{at.x + side.dx, at.y + side.dy};
        if (HasPieceAt(*town, classId, next) || (extra != nullptr && *extra == next)) name += side.suffix;
    }
    land->SetTexture(RanchOnTileObjectInstance::FindImagePiece(name), false, false, true);
}

// Builds the object menu with its upgrade button, price and currency icon. The balloon is returned
// even without a button or a next stage; null means that no menu could be added.
UIElement* FieldBalloons::AddUpgradeBalloon(RanchOnTileObjectInstance& object,
                                            const FieldObjectData& record) {
    // The upgrade template is hung under the plain menu's name, so RefreshObjectBalloons closes it
    // like any other object menu.
    UIElement* balloon = AddObjectMenu(object, "ObjectBalloon", "ObjectBalloonUpgrade");
    if (balloon == nullptr) return nullptr;
    balloon->SetTag("ObjectBalloon");
    const FObjectUpgradeMasterRecord* upgrade =
        FindMasterRow(&DataManager::fobjectUpgrades, record.masterObjectId);
    // The last stage of the line has no upgrade row: its button is the greyed one.
    if (UIElement* last = SceneManager::FindChildByName(balloon, "HarvestUpgradeDiable_UtilityUI", true))
        last->SetRender(upgrade == nullptr);
    UIElement* button = SceneManager::FindChildByName(balloon, "HarvestUpgrade_UtilityUI", true);
    if (button == nullptr) return balloon;
    // This button and the greyed one are opposites, so one of the two is drawn. Without an upgrade
    // row the method must stop here, as the price and currency below are read from it.
    button->SetRender(upgrade != nullptr);
    if (upgrade == nullptr) return balloon;
    if (UIElement* amount = SceneManager::FindChildByName(button, "txt_amount", true))
        amount->SetNumber(upgrade->currency_amount);
    FieldCountdowns::ShowUpgradeWaiting(button, record.number);
    // Each icon is drawn when its currency matches the row, so a gold price hides the cash icon; a
    // currency other than these two hides both.
    for (const auto& [icon, currency] :
         {std::pair{"icon_gold", CURRENCY_GOLD}, std::pair{"icon_cash", CURRENCY_CASH}}) {
        if (UIElement* child = SceneManager::FindChildByName(button, icon, true))
            child->SetRender(upgrade->currency_type == currency);
    }
    return balloon;
}

// A null template name means that the template is called the same as the widget. The returned
// pointer does not own the menu; it is for filling in the menu while the object holds it.
UIElement* FieldBalloons::AddObjectMenu(RanchOnTileObjectInstance& object, const char* name,
                                        const char* templateName) {
    std::unique_ptr<UIElement> menu =
        SceneManager::Get().CreateUIElement("UtilityUI", templateName != nullptr ? templateName : name);
    if (!menu) return nullptr;
    menu->SetName(name);
    menu->SetParent(&menuParent_);
    // Taken before the hand-over, since `menu` may no longer hold the widget afterwards. If the
    // object refuses it, null is returned so that callers do not touch a menu that is not shown.
    UIElement* added = menu.get();
    return object.AddChildElement(menu) ? added : nullptr;
}
