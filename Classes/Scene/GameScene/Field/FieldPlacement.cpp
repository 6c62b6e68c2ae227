// Placing a pending object: the preview of a bought, hatched or stored object goes to the first free
// spot near the middle of the screen, selected, in the move mode; no spot cancels the order. The
// confirmed spot goes out with the order's request, and the reply binds what the server placed.
#include "Scene/GameScene/Field/FieldPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/FreeSpotSearch.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSceneStepsHandle.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"

namespace {

// The cell under the middle of the screen, each coordinate at least 0.
GridCell ScreenCentreCell() {
    const IntPoint world =
        GetFieldCamera().ScreenToWorld({Camera::ScreenWidth() / 2, Camera::ScreenHeight() / 2});
    const GridCell cell = ScreenToGrid({world.x, world.y});
    return {std::max(cell.x, 0), std::max(cell.y, 0)};
}

// The dragon preview: its sprite set, parts and standing motion, added without taking cells.
DragonSprite* AddDragonPreview(RanchOnTileObjectManager& objects, const PendingPlacement& order,
                               GridCell cell, bool hatchling) {
    const bool cloud = DragonSprite::RidesCloud(order.race, order.costumeParts);
    std::unique_ptr<DragonSprite> dragon = objects.CreateDragonSprite(order.race, hatchling, cloud);
    if (Sprite* sprite = dragon->GetSprite()) {
        const std::string set = GetDragonSpriteSet(order.race, hatchling);
        sprite->SetSpriteSet(set);
        sprite->SetParts(order.costumeParts, set);
        sprite->SetMotion("stand_00");
    }
    return objects.AddDragonSprite(cell, std::move(dragon), false, false, false, true);
}

// A same-class floor piece recorded on one of the four sides of the cell, with its own cell.
struct FloorNeighbour {
    int32_t recordNo;
    GridCell at;
};

std::vector<FloorNeighbour> FloorNeighbours(int32_t classId, GridCell cell) {
    std::vector<FloorNeighbour> found;
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return found;
    for (const auto& [number, record] : own->fieldObjects) {
        if (!record || record->masterObjectId != classId) continue;
        const int32_t dx = record->posX - cell.x, dy = record->posY - cell.y;
        if (std::abs(dx) + std::abs(dy) == 1) found.push_back({number, {record->posX, record->posY}});
    }
    return found;
}

constexpr int32_t kLoadingDelayMs = 2000;

// The placement requests wait behind the busy overlay, which shows itself only after a while.
int32_t WithLoading(int32_t queued) {
    if (queued == 0) return 0;
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->delayMs = kLoadingDelayMs;
    SceneManager::Get().OpenScene("Loading");
    return queued;
}

bool HoldsItem(const TownObject& own, int32_t itemId) {
    const auto item = own.items.find(itemId);
    return item != own.items.end() && item->second && item->second->count > 0;
}

// A shop object that is offered again next to the one just placed: a decoration bought with gold
// that no building rule limits.
bool ShopOrderContinues(const ShopMasterRecord* shop, int32_t classId) {
    if (shop == nullptr || shop->category < ShopMasterRecord::kFirstDecorationCategory ||
        shop->price_type != 0)
        return false;
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, classId);
    const std::string tags = row ? row->stringid : std::string();
    for (const char* tag : {"/research/", "/spread_lab/", "/ruby_tree/"}) {
        if (tags.find(tag) != std::string::npos) return false;
    }
    return true;
}

}  // namespace

void FieldPlacement::SetPendingPlacement(const PendingPlacement& order) {
    field_.order.kind = order.kind;
    field_.order.shopId = order.shopId;
    field_.order.masterObjectId = order.masterObjectId;
    field_.order.extraValue = order.extraValue;
    field_.order.width = order.width;
    field_.order.height = order.height;
    field_.order.dragonNo = order.dragonNo;
    field_.order.lairNo = order.lairNo;
    field_.order.name = order.name;
    const bool dragonOrder = order.kind == PendingPlacement::kHatchedDragon ||
                             order.kind == PendingPlacement::kBoughtDragon ||
                             order.kind == PendingPlacement::kFromDragonList;
    if (dragonOrder) {
        field_.order.race = order.race;
        field_.order.costumeParts = order.costumeParts;
        field_.order.hatchling = order.hatchling;
    }
    field_.order.flipped = 0;
}

void FieldPlacement::PlacePendingObject(GridCell start, int32_t direction) {
    const GridCell origin = start.x == -1 ? ScreenCentreCell() : start;
    const GridSize footprint = field_.order.flipped != 0 ? GridSize{field_.order.height, field_.order.width}
                                                         : GridSize{field_.order.width, field_.order.height};
    const std::optional<GridCell> spot = FindFreeSpot(
        origin, direction, field_.objects.GetGridSize(),
        [&](GridCell cell) { return field_.objects.CanPlaceFootprint(cell, footprint, true, true); });
    if (!spot) {
        field_.scene.SelectObject(kNoObjectId);
        field_.order.kind = PendingPlacement::kNothing;
        field_.steps().SetEditMode(kFieldNormal);
        SceneManager::Get().ShowBox(OkNotice(::GetText("SceneMainField", 108)));
        return;
    }
    field_.order.targetX = spot->x;
    field_.order.targetY = spot->y;
    const bool dragon =
        field_.order.lairNo != -1 || field_.order.masterObjectId == FieldObjectData::kDragonMasterObjectId;
    RanchOnTileObjectInstance* preview = nullptr;
    if (dragon) {
        // A dragon that hatched in a lair is always a hatchling.
        const bool hatchling = field_.order.lairNo != -1 || field_.order.hatchling != 0;
        preview = AddDragonPreview(field_.objects, field_.order, *spot, hatchling);
    } else {
        preview = field_.objects.GetObjectById(
            field_.objects.AddObject(field_.order.masterObjectId, *spot, false, true, true));
    }
    // A class that cannot be made: the order stays, and the next step tries again.
    if (preview == nullptr) return;
    field_.order.previewObjectId = preview->id;
    const GridSize taken = preview->GetFootprint();
    field_.order.width = taken.width;
    field_.order.height = taken.height;
    if (!dragon) {
        if (preview->mainImage) preview->mainImage->SetFlipX(field_.order.flipped != 0);
        preview->UpdateImageFromCell();
        if (preview->IsPlacementType3()) ConnectFloorPreview(preview, *spot);
    }
    EnterMoveMode(preview->id);
}

void FieldPlacement::EnterMoveMode(uint32_t previewId) {
    // A menu still open on the object selected so far closes first: left open, the mode switch
    // would take that object for the one being placed. Closing a menu ends an earlier move, which
    // would take the order and remove its preview, so it runs with no preview id it could remove
    // (a stale id may by now name a committed building) and the order is put back afterwards.
    PendingPlacement order = field_.order;
    field_.order.previewObjectId = kNoObjectId;
    field_.balloons.RefreshObjectBalloons();
    field_.balloons.CloseDragonMenu();
    field_.order = std::move(order);
    // The preview is selected first, so the switch hangs the edit panel on it.
    field_.scene.SelectObject(previewId);
    field_.steps().SetEditMode(kFieldMoveOne);
}

void FieldPlacement::ConnectFloorPreview(RanchOnTileObjectInstance* preview, GridCell cell) {
    const int32_t classId = field_.order.masterObjectId;
    field_.balloons.ApplyFloorImage(preview, classId, cell, nullptr);
    for (const FloorNeighbour& neighbour : FloorNeighbours(classId, cell)) {
        if (RanchOnTileObjectInstance* piece = field_.objects.FindObjectByRecordNo(neighbour.recordNo))
            field_.balloons.ApplyFloorImage(piece, classId, neighbour.at, &cell);
    }
}

void FieldPlacement::ContinuePlacement(const RanchOnTileObjectInstance& placed) {
    // Sides as the free-spot search numbers them: east first, unless a floor line runs through.
    int32_t side = 3;
    const std::vector<FloorNeighbour> floors = FloorNeighbours(placed.classId, placed.cell);
    if (placed.IsPlacementType3() && !floors.empty()) {
        // The line goes on away from the piece it joined.
        const GridCell from = floors.front().at;
        if (from.x > placed.cell.x) side = 2;
        if (from.y < placed.cell.y) side = 1;
        if (from.y > placed.cell.y) side = 0;
    }
    PlacePendingObject(placed.cell, side);
}

int32_t FieldPlacement::ConfirmPendingPlacement() {
    RanchOnTileObjectInstance* preview = field_.objects.GetObjectById(field_.order.previewObjectId);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (field_.selection.Mode() != kFieldMoveOne || preview == nullptr || own == nullptr) return 0;
    const GridCell at = preview->cell;
    const int32_t direction = field_.order.flipped;
    switch (field_.order.kind) {
        case PendingPlacement::kBoughtBuilding: {
            const ShopMasterRecord* shop = FindMasterRow(&DataManager::shopItems, field_.order.shopId);
            const int64_t owned = shop ? FieldMenuRequests::OwnAmountOf(shop->currency_type) : -1;
            if (owned < 0) return 0;
            if (owned < GameStateManager::Get().GetShopItemPrice(field_.order.shopId)) {
                FieldMenuRequests::ShowCurrencyShortPopup(shop->currency_type, 36);
                return 0;
            }
            if (!field_.objects.CanPlaceObject(preview->id, at, direction != 0, true)) return 0;
            return WithLoading(RequestShopBuyNPlace(field_.order.shopId, at.x, at.y, direction));
        }
        case PendingPlacement::kHatchedDragon:
            return WithLoading(
                RequestLairPlace(field_.order.lairNo, field_.order.name, at.x, at.y, direction));
        case PendingPlacement::kBoughtDragon:
            return WithLoading(
                RequestShopBuyNPlaceDragon(field_.order.shopId, at.x, at.y, direction, field_.order.name));
        case PendingPlacement::kFromInventory:
            if (!HoldsItem(*own, field_.order.masterObjectId)) {
                EndPlacement();
                SceneManager::Get().ShowBox(OkNotice(::GetText("SceneMainField", 44)));
                return 0;
            }
            return WithLoading(RequestInvenPlace(field_.order.masterObjectId, at.x, at.y, direction));
        case PendingPlacement::kFromDragonList:
            if (own->GetDragonCount() < own->maxDragon) {
                return WithLoading(RequestDragonGetDragonInven(field_.order.dragonNo, at.x, at.y, direction));
            }
            EndPlacement();
            SceneManager::Get().ShowBox({.message = ::GetText("SceneMainField", 45),
                                         .splitMessage = true,
                                         .buttons = {{.text = ::GetText("SceneMainField", 46),
                                                      .target = kMainFieldSceneName,
                                                      .command = "GotoShopLair"},
                                                     {.text = ::GetText("SceneManager", 1)}}});
            return 0;
        default:
            return 0;
    }
}

void FieldPlacement::EndPlacement() {
    field_.balloons.RefreshObjectBalloons();
    field_.selection.ForgetEditedObject();
    field_.steps().SetEditMode(kFieldNormal);
}

RanchOnTileObjectInstance* FieldPlacement::BindPreview(FieldObjectData& record, int32_t dragonNo) {
    RanchOnTileObjectInstance* preview = field_.objects.GetObjectById(field_.order.previewObjectId);
    if (preview == nullptr) return nullptr;
    preview->record = &record;
    if (auto* dragon = dynamic_cast<DragonSprite*>(preview)) {
        dragon->dragonNo = dragonNo;
        field_.dragonSprites.Bind(dragonNo, preview->id);
    }
    // The preview took no cells while it was dragged; standing now, it takes them as its kind does.
    field_.objects.PlaceObject(preview->cell, preview);
    if (preview->HasChildElement(field_widgets::kEditPanelName))
        preview->RemoveChildElement(field_widgets::kEditPanelName);
    // Ending the order must not take the object that now stands for the record.
    field_.order.previewObjectId = kNoObjectId;
    return preview;
}

void FieldPlacement::CommitPlacedDragon(FieldObjectData* record, bool success, int32_t townXp) {
    if (!success) return;
    if (record != nullptr) BindPreview(*record, record->dragonNo);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (townXp > 0 && own != nullptr && record != nullptr) {
        own->townXp += townXp;
        TownRewardManager::Get().AddRewardForObject(record->number, RewardItemList::kTownXp, -1, townXp, 1);
    }
    EndPlacement();
    field_.scene.RefreshResourcePanel();
    field_.sidePanels.RefreshHelpPanels();
    field_.balloons.RefreshLairBalloon();
}

void FieldPlacement::CommitPurchasedObject(int32_t recordNo, int32_t dragonNo) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    FieldObjectData* record = shown ? shown->GetFieldObjectData(recordNo) : nullptr;
    const ShopMasterRecord* shop = FindMasterRow(&DataManager::shopItems, field_.order.shopId);
    RanchOnTileObjectInstance* placed = record ? BindPreview(*record, dragonNo) : nullptr;
    const bool dragon = dynamic_cast<DragonSprite*>(placed) != nullptr ||
                        field_.order.masterObjectId == FieldObjectData::kDragonMasterObjectId;
    if (placed != nullptr) {
        const bool building = !dragon && field_.order.kind == PendingPlacement::kBoughtBuilding &&
                              shop != nullptr && shop->category == ShopMasterRecord::kBuildingCategory;
        vesk::SoundManager::Get().PlaySound(building ? "Sound_UI_028" : "Sound_UI_028_1", false);
        if (building) {
            // At the building's anchor on the ground, where the leaf and upgrade effects play too.
            const UIPoint at = placed->GetBasePoint();
            field_.scene.AddEffectSprite("effect_general", "building_effect", at.x, at.y, false, false, 1.0f);
        }
    }
    field_.scene.SelectObject(kNoObjectId);
    field_.selection.ForgetEditedObject();
    field_.scene.RefreshResourcePanel();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    bool again = placed != nullptr && !dragon;
    if (field_.order.kind == PendingPlacement::kFromInventory)
        again = again && own != nullptr && HoldsItem(*own, field_.order.masterObjectId);
    else if (field_.order.kind == PendingPlacement::kBoughtBuilding)
        again = again && ShopOrderContinues(shop, field_.order.masterObjectId);
    else
        again = false;
    if (!again) {
        EndPlacement();
        return;
    }
    ContinuePlacement(*placed);
}
