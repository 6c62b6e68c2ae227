// What the town field does when the server answers its sale, unlock, upgrade and edit requests.
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "App/GameRandom.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {

// The land's own rocks and bushes: cleared one a frame by the drawing, the rest at once.
constexpr int32_t kLeafClassA = 4538;
constexpr int32_t kLeafClassB = 4539;
constexpr int32_t kTileGroupSide = 9;
constexpr int32_t kUpgradeEffectRise = 60;

bool InTileGroup(int32_t groupId, const FieldObjectData& record) {
    const int32_t x0 = kTileGroupSide * (groupId % 100), y0 = kTileGroupSide * (groupId / 100);
    return record.posX >= x0 && record.posX < x0 + kTileGroupSide && record.posY >= y0 &&
           record.posY < y0 + kTileGroupSide;
}

}  // namespace

void SceneMainField::RemoveSoldObject(bool success, int32_t objectNo) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    const FieldObjectData* record = success && own ? own->GetFieldObjectData(objectNo) : nullptr;
    if (record != nullptr) {
        // A dragon's home goes with its dragon: it no longer stands, counts or can be chosen.
        if (record->dragonNo != -1 && own->dragons.erase(record->dragonNo) > 0) {
            const uint32_t sprite = own_.dragonSprites.IdOf(record->dragonNo);
            if (sprite != kNoObjectId &&
                own_.objects.GetObjectById(sprite) != own_.objects.FindObjectByRecordNo(objectNo))
                own_.objects.RemoveObject(sprite, true);
            own_.dragonSprites.Forget(record->dragonNo);
        }
        RanchOnTileObjectInstance* standing = own_.objects.FindObjectByRecordNo(objectNo);
        if (standing != nullptr) standing->record = nullptr;
        own->fieldObjects.erase(objectNo);
        if (standing != nullptr) {
            // A sold floor piece no longer joins its neighbours.
            if (standing->IsPlacementType3()) Balloons().RefreshNeighbourFloors(*standing);
            own_.objects.RemoveObject(standing->id, true);
        }
    }
    // Whatever the answer, the question and the menu that led to it are done with.
    SceneManager::Get().CloseScene(SceneCustomPopup::kName);
    // In town edit the sale is the reply of the object in hand, which it ends; anything else the
    // player holds is left as it is.
    if (own_.selection.Mode() == kFieldEditTown) {
        Balloons().RefreshObjectBalloons();
    } else {
        CloseMenusAfterReply();
    }
    Balloons().CloseDragonMenu();
    own_.selection.ForgetEditedObject();
    SelectObject(kNoObjectId);
}

void SceneMainField::ClearTileGroupObjects(TownObject& own, int32_t groupId) {
    std::vector<int32_t> cleared;
    for (const auto& [number, record] : own.fieldObjects) {
        if (record && InTileGroup(groupId, *record)) cleared.push_back(number);
    }
    for (const int32_t number : cleared) {
        if (RanchOnTileObjectInstance* standing = own_.objects.FindObjectByRecordNo(number)) {
            standing->record = nullptr;
            const int32_t classId = standing->classId;
            if (classId == kLeafClassA || classId == kLeafClassB) {
                leafObjects_.push_back(standing->id);
            } else {
                const UIPoint base = standing->GetBasePoint();
                AddEffectSprite("effect_general", "leaf_01", base.x, base.y, false, GameRand() % 2 == 0,
                                1.0f);
                own_.objects.RemoveObject(standing->id, true);
            }
        }
        own.fieldObjects.erase(number);
    }
}

bool SceneMainField::CanFileTileGroupObjects(const TownObject& own, const std::vector<int32_t>& groups,
                                             const PropertyTree& data) {
    std::set<int32_t> named;
    for (int32_t i = 0, count = data.GetArraySize("FOBJECT_LIST"); i < count; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_LIST", i);
        const int32_t number = row != nullptr ? row->GetInt("NO") : 0;
        if (number <= 0) continue;
        if (!named.insert(number).second) return false;
        const FieldObjectData* held = own.GetFieldObjectData(number);
        if (held == nullptr) continue;
        const bool cleared = std::any_of(groups.begin(), groups.end(),
                                         [held](int32_t group) { return InTileGroup(group, *held); });
        if (!cleared) return false;
    }
    return true;
}

void SceneMainField::ApplyTileGroupUnlock(int32_t groupId, const PropertyTree& data, bool clearOnly) {
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return;
    town->unlockedTileGroups.insert(groupId);
    ClearTileGroupObjects(*town, groupId);
    if (clearOnly) return;
    const int32_t count = data.GetArraySize("FOBJECT_LIST");
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* row = data.GetObject("FOBJECT_LIST", i);
        if (row == nullptr || row->GetInt("NO") <= 0) continue;
        if (!FieldObjectData::HasPositionOnField(*row)) {
            LogPrintf("Error : field object row %d lies off the town's grid\n", i);
            continue;
        }
        const int32_t number = row->GetInt("NO");
        if (RanchOnTileObjectInstance* standing = own_.objects.FindObjectByRecordNo(number)) {
            standing->record = nullptr;
            own_.objects.RemoveObject(standing->id, true);
        }
        auto record = std::make_unique<FieldObjectData>();
        record->Load(*row);
        FieldObjectData& placed = *record;
        town->fieldObjects[number] = std::move(record);
        // An object that cannot stand on its cells keeps its record without standing.
        PlaceBuildingRecord(placed, true);
    }
    LockedLand().CloseBalloon();
    RefreshResourcePanel();
    // The townsfolk walk the opened land too.
    RemoveNPCs();
    if (npcs_.empty()) SpawnNPCs();
    vesk::SoundManager::Get().PlaySound("Sound_UI_034", false);
}

void SceneMainField::ReplaceUpgradedObject(bool success, const PropertyTree& row) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    // A row off the grid is damaged: the record stays as it was.
    FieldObjectData* record = success && own && FieldObjectData::HasPositionOnField(row)
                                  ? own->GetFieldObjectData(row.GetInt("NO"))
                                  : nullptr;
    uint32_t replaced = kNoObjectId;
    if (record != nullptr) {
        // Where the player holds the object (the upgrade asks for no "Loading", so town edit may
        // have it in hand or moved by now): the new instance is held there, not where the row says.
        GridCell heldAt{record->posX, record->posY};
        bool heldTurned = record->direction == 1;
        if (RanchOnTileObjectInstance* standing = own_.objects.FindObjectByRecordNo(record->number)) {
            replaced = standing->id;
            heldAt = standing->cell;
            heldTurned = standing->IsMirrored();
            standing->record = nullptr;
            own_.objects.RemoveObject(standing->id, true);
        }
        // The dragon's old sprite went with its object; the new one is made for the new record.
        if (record->masterObjectId == FieldObjectData::kDragonMasterObjectId)
            own_.dragonSprites.Forget(record->dragonNo);
        TownEditMode::DropSaleQuestion(record->number);
        record->Load(row);
        TownEdit().KeepUnsentMove(*record);
        if (record->HasMasterTag("/research/")) ResearchTrailTable::Get().AddBuilding(record->number, 0);
        if (record->masterObjectId == FieldObjectData::kDragonMasterObjectId) {
            PlaceDragonRecord(*own, *record);
        } else if (const RanchOnTileObjectInstance* placed = PlaceBuildingRecord(*record)) {
            const UIPoint base = placed->GetBasePoint();
            AddEffectSprite("effect_general", "dragon_levelup2", base.x, base.y - kUpgradeEffectRise, false,
                            false, 1.0f);
        }
        if (RanchOnTileObjectInstance* upgraded = own_.objects.FindObjectByRecordNo(record->number))
            TownEdit().HoldInstead(replaced, *upgraded, heldAt, heldTurned);
        own_.selection.SetUpgradingObjectId(kNoObjectId);
    }
    // The choice of the replaced instance is forgotten (its tint went with it); whatever else the
    // player holds, a preview being placed or another object's menu, stays chosen.
    if (replaced != kNoObjectId && own_.selection.ObjectId() == replaced)
        own_.selection.SetObjectId(kNoObjectId);
}
