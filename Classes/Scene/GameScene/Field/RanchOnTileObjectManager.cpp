#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"

#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/NPCSprite.h"

// PLACEHOLDER: filled by the world branch.
RanchOnTileObjectManager::RanchOnTileObjectManager() = default;
RanchOnTileObjectManager::~RanchOnTileObjectManager() = default;
void RanchOnTileObjectManager::SetGridSize(int32_t w, int32_t h) { gridSize_ = {w, h}; }
uint32_t RanchOnTileObjectManager::AddObject(int32_t, GridCell, bool, bool, bool) { return kNoObjectId; }
bool RanchOnTileObjectManager::CanPlaceObject(uint32_t, GridCell, bool, bool) const { return false; }
bool RanchOnTileObjectManager::CanPlaceFootprint(GridCell, GridSize, bool, bool) const { return false; }
void RanchOnTileObjectManager::PlaceObject(GridCell, RanchOnTileObjectInstance*) {}
void RanchOnTileObjectManager::MarkBlockingCells(GridCell, GridSize, bool) {}
void RanchOnTileObjectManager::MarkOccupiedCells(const RanchOnTileObjectInstance*, GridCell, GridSize, bool) {}
bool RanchOnTileObjectManager::TryMoveObject(uint32_t, GridCell) { return false; }
bool RanchOnTileObjectManager::SetObjectMirrored(uint32_t, bool) { return false; }
bool RanchOnTileObjectManager::RemoveObject(uint32_t, bool) { return false; }
void RanchOnTileObjectManager::RemoveAllObjects() { objects_.clear(); }
void RanchOnTileObjectManager::UpdateObjects() {}
void RanchOnTileObjectManager::RebuildOccupancy() {}
void RanchOnTileObjectManager::ReplaceAllObjects() {}
RanchOnTileObjectInstance* RanchOnTileObjectManager::GetObjectById(uint32_t) const { return nullptr; }
RanchOnTileObjectInstance* RanchOnTileObjectManager::FindObjectByRecordNo(int32_t) const { return nullptr; }
bool RanchOnTileObjectManager::IsObjectInGrid(uint32_t) const { return false; }
bool RanchOnTileObjectManager::IsAreaWalkable(GridCell, GridSize) const { return false; }
bool RanchOnTileObjectManager::IsOccupiedCell(GridCell) const { return false; }
bool RanchOnTileObjectManager::IsBlockingCell(GridCell) const { return false; }
bool RanchOnTileObjectManager::IsStandingCell(GridCell) const { return false; }
std::unique_ptr<DragonSprite> RanchOnTileObjectManager::CreateDragonSprite(int32_t r, bool h, bool c) {
    return std::make_unique<DragonSprite>(r, h, c);
}
DragonSprite* RanchOnTileObjectManager::AddDragonSprite(GridCell, std::unique_ptr<DragonSprite>, bool, bool, bool, bool) {
    return nullptr;
}
NPCSprite* RanchOnTileObjectManager::AddNPCSprite(int32_t) { return nullptr; }
EffectSprite* RanchOnTileObjectManager::AddEffectSprite(std::string_view, std::string_view, UIPoint, bool, bool, float) {
    return nullptr;
}
void RanchOnTileObjectManager::RebuildDrawOrder() {}
void RanchOnTileObjectManager::DrawObjects() {}
void RanchOnTileObjectManager::DrawAllChildren(uint32_t) {}
uint32_t RanchOnTileObjectManager::PickObjectAt(UIPoint) const { return kNoObjectId; }
uint32_t RanchOnTileObjectManager::TouchObjectChildren(int32_t, UIPoint, int32_t) { return kNoObjectId; }
