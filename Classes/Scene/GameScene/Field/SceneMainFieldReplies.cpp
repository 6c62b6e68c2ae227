// What the town field does when the server answers its sale, unlock, upgrade and edit requests.
#include <memory>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
void RemoveStandingObject(RanchOnTileObjectManager& objects, int32_t objectNo) {
    if (RanchOnTileObjectInstance* standing = objects.FindObjectByRecordNo(objectNo)) {
        objects.RemoveObject(standing->id, true);
    }
}
}  // namespace

void SceneMainField::RemoveSoldObject(bool success, int32_t objectNo) {
    if (!success) return;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || own->GetFieldObjectData(objectNo) == nullptr) return;
    RanchOnTileObjectInstance* standing = objects.FindObjectByRecordNo(objectNo);
    if (standing != nullptr) standing->record = nullptr;
    own->fieldObjects.erase(objectNo);
    // A sold floor piece no longer joins its neighbours.
    if (standing != nullptr) {
        if (standing->IsPlacementType3()) RefreshNeighbourFloors(*standing);
        objects.RemoveObject(standing->id, true);
    }
    if (selectedObjectId != kNoObjectId && objects.GetObjectById(selectedObjectId) == nullptr) {
        selectedObjectId = kNoObjectId;
    }
}

void SceneMainField::ApplyTileGroupUnlock(int32_t groupId, const PropertyTree& data, bool linked) {
    TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr) return;
    town->unlockedTileGroups.insert(groupId);
    if (linked) return;
    const int32_t count = data.GetArraySize("FOBJECT_LIST");
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_LIST", i);
        if (row == nullptr || row->GetInt("NO") <= 0) continue;
        const int32_t number = row->GetInt("NO");
        RemoveStandingObject(objects, number);
        auto record = std::make_unique<FieldObjectData>();
        record->Load(*row);
        FieldObjectData& placed = *record;
        town->fieldObjects[number] = std::move(record);
        PlaceBuildingRecord(placed);
    }
}

void SceneMainField::ReplaceUpgradedObject(bool success, const PropertyTree& row) {
    if (!success) return;
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* record = own ? own->GetFieldObjectData(row.GetInt("NO")) : nullptr;
    if (record == nullptr) return;
    RemoveStandingObject(objects, record->number);
    record->Load(row);
    PlaceBuildingRecord(*record);
    upgradingObjectId = kNoObjectId;
}
