// Placing a pending object: the preview of a bought, hatched or stored object goes to the first free
// spot near the middle of the screen, selected, in the move mode; no spot cancels the order.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FreeSpotSearch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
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
    std::unique_ptr<DragonSprite> dragon =
        RanchOnTileObjectManager::CreateDragonSprite(order.race, hatchling, cloud);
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

}  // namespace

void SceneMainField::SetPendingPlacement(const PendingPlacement& order) {
    pending.kind = order.kind;
    pending.shopId = order.shopId;
    pending.masterObjectId = order.masterObjectId;
    pending.extraValue = order.extraValue;
    pending.width = order.width;
    pending.height = order.height;
    pending.dragonNo = order.dragonNo;
    pending.lairNo = order.lairNo;
    pending.name = order.name;
    const bool dragonOrder = order.kind == 1 || order.kind == 2 || order.kind == 4;
    if (dragonOrder) {
        pending.race = order.race;
        pending.costumeParts = order.costumeParts;
        pending.hatchling = order.hatchling;
    }
    pending.flipped = 0;
}

void SceneMainField::PlacePendingObject(GridCell start, int32_t direction) {
    const GridCell origin = start.x == -1 ? ScreenCentreCell() : start;
    const GridSize footprint = pending.flipped != 0 ? GridSize{pending.height, pending.width}
                                                    : GridSize{pending.width, pending.height};
    const std::optional<GridCell> spot =
        FindFreeSpot(origin, direction, objects.GetGridSize(),
                     [&](GridCell cell) { return objects.CanPlaceFootprint(cell, footprint, true, true); });
    if (!spot) {
        SelectObject(kNoObjectId);
        pending.kind = -1;
        SetEditMode(kFieldNormal);
        SceneManager::Get().ShowOkPopup(::GetText("SceneMainField", 108), ::GetText("SceneManager", 2), "",
                                        "");
        return;
    }
    pending.targetX = spot->x;
    pending.targetY = spot->y;
    const bool dragon = pending.lairNo != -1 || pending.masterObjectId == FieldObjectData::kDragonMasterObjectId;
    RanchOnTileObjectInstance* preview = nullptr;
    if (dragon) {
        // A dragon that hatched in a lair is always a hatchling.
        const bool hatchling = pending.lairNo != -1 || pending.hatchling != 0;
        preview = AddDragonPreview(objects, pending, *spot, hatchling);
    } else {
        preview = objects.GetObjectById(objects.AddObject(pending.masterObjectId, *spot, false, true, true));
    }
    // A class that cannot be made: the order stays, and the next step tries again.
    if (preview == nullptr) return;
    pending.previewObjectId = preview->id;
    const GridSize taken = preview->GetFootprint();
    pending.width = taken.width;
    pending.height = taken.height;
    if (!dragon) {
        if (preview->mainImage) preview->mainImage->SetFlipX(pending.flipped != 0);
        preview->UpdateImageFromCell();
        if (preview->IsPlacementType3()) ConnectFloorPreview(preview, *spot);
    }
    EnterMoveMode(preview->id);
}

void SceneMainField::EnterMoveMode(uint32_t previewId) {
    // A menu still open on the object selected so far closes first: left open, the mode switch
    // would take that object for the one being placed. Closing a menu ends an earlier move, which
    // would take the order and remove its preview, so it runs with no preview id it could remove
    // (a stale id may by now name a committed building) and the order is put back afterwards.
    PendingPlacement order = pending;
    pending.previewObjectId = kNoObjectId;
    CloseObjectMenu();
    CloseDragonMenu();
    pending = std::move(order);
    // The preview is selected first, so the switch hangs the edit panel on it.
    SelectObject(previewId);
    SetEditMode(kFieldMoveOne);
}

void SceneMainField::ConnectFloorPreview(RanchOnTileObjectInstance* preview, GridCell cell) {
    const int32_t classId = pending.masterObjectId;
    Balloons().ApplyFloorImage(preview, classId, cell, nullptr);
    for (const FloorNeighbour& neighbour : FloorNeighbours(classId, cell)) {
        if (RanchOnTileObjectInstance* piece = objects.FindObjectByRecordNo(neighbour.recordNo))
            Balloons().ApplyFloorImage(piece, classId, neighbour.at, &cell);
    }
}

void SceneMainField::ContinuePlacement(const RanchOnTileObjectInstance& placed) {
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
