/*
 * Hands out standing points beside research buildings and the durations of researches. Point lists
 * are keyed by building class, while each town slot keeps two maps that mirror each other: the
 * dragon on each point of a building, and the building of each dragon. A building must be added
 * before a dragon can be assigned to it, and assigning, releasing and removing change both maps
 * together. Capacity is not stored but looked up through the current town, whichever slot is asked
 * about. Durations belong to no slot: a forced time goes before the master row, and a start leaves
 * its value for the reply.
 */
#include "State/ResearchTrailTable.h"

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"

namespace {
constexpr const char* kTrailFile = "ResearchTrail.json";

// The position is the index in the file's array, not the point's id; the id becomes the map key in
// ReadTrailPoints and decides the order in which points fill.
ResearchTrailPoint ReadPoint(const PropertyTree& entry, int32_t position) {
    ResearchTrailPoint point;
    point.position = position;
    point.posX = entry.GetInt("posX");
    point.posY = entry.GetInt("posY");
    point.flip = entry.GetBool("flip");  // only a JSON true mirrors; a number 1 does not
    point.motion = entry.GetString("motion");
    return point;
}
}  // namespace

ResearchTrailTable& ResearchTrailTable::Get() {
    static ResearchTrailTable instance;
    return instance;
}

int32_t ResearchTrailTable::Init() {
    LoadResearchTrail();
    return 1;
}

void ResearchTrailTable::LoadResearchTrail() {
    PropertyTree file;
    if (!file.LoadFile(kTrailFile)) {
        // Points from an earlier load must not outlive a failed one, so the table ends up empty
        // instead of stale.
        trailPoints_.clear();
        return;
    }
    ReadTrailPoints(file);
}

void ResearchTrailTable::ReadTrailPoints(const PropertyTree& file) {
    trailPoints_.clear();
    if (file.IsEmpty()) return;
    const int32_t classes = file.GetArraySize("ResearchTrail");
    for (int32_t i = 0; i < classes && i < kMaxClasses; ++i) {
        const PropertyTree* entry = file.GetObject("ResearchTrail", i);
        if (entry == nullptr) continue;
        PointMap points;
        const int32_t count = entry->GetArraySize("index");
        for (int32_t j = 0; j < count && j < kMaxPointsPerClass; ++j) {
            const PropertyTree* point = entry->GetObject("index", j);
            // Points sharing an id collapse into the last one read, which lowers the capacity: ids
            // 1, 2, 2 leave two points, and the surviving point 2 has position 2.
            if (point != nullptr) points[point->GetInt("id")] = ReadPoint(*point, j);
        }
        // A later entry of the same class replaces the whole point list of an earlier one.
        trailPoints_[entry->GetInt("idFClass")] = std::move(points);
    }
}

int32_t ResearchTrailTable::GetPointCount(int32_t classId) const {
    const auto found = trailPoints_.find(classId);
    return found == trailPoints_.end() ? 0 : static_cast<int32_t>(found->second.size());
}

int64_t ResearchTrailTable::TakeResearchSeconds(int32_t researchId) {
    if (const auto forced = forcedResearchTimes.find(researchId); forced != forcedResearchTimes.end()) {
        // The value is copied out first because the erase invalidates the iterator. With 60 forced
        // and 3600 in the master row, the first call returns 60 and the next 3600.
        const int64_t seconds = forced->second;
        forcedResearchTimes.erase(forced);
        return seconds;
    }
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, researchId);
    return research != nullptr ? research->research_time : 0;
}

int64_t ResearchTrailTable::TakeStartSeconds(int32_t dragonNo, int32_t researchId) {
    const int64_t seconds = TakeResearchSeconds(researchId);
    startedResearchSeconds[dragonNo] = seconds;
    return seconds;
}

int64_t ResearchTrailTable::TakeAnsweredStartSeconds(int32_t dragonNo, int32_t researchId) {
    const auto started = startedResearchSeconds.find(dragonNo);
    // Without a kept start the duration is taken now, which can use up a forced time. A kept one
    // is erased below, so a second reply for the same dragon ends up here too.
    if (started == startedResearchSeconds.end()) return TakeResearchSeconds(researchId);
    const int64_t seconds = started->second;
    startedResearchSeconds.erase(started);
    return seconds;
}

ResearchTrailTable::Slot* ResearchTrailTable::SlotOf(int32_t slot) {
    // Slots 0 and 1 pass; -1 or 2 gives null, which each caller turns into its own "nothing done"
    // or "not found" result.
    return slot >= 0 && slot < kSlotCount ? &slots_[slot] : nullptr;
}

const ResearchTrailTable::Slot* ResearchTrailTable::SlotOf(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? &slots_[slot] : nullptr;
}

// Null and an empty map mean different things: null is a building absent from the current town,
// empty is a class without points, where no dragon fits. The empty map is static because its
// address is returned. A pointer into the table holds only until the trail points are read again.
const ResearchTrailTable::PointMap* ResearchTrailTable::PointsOfBuilding(int32_t buildingNo) const {
    static const PointMap kNoPoints;
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* building = town ? town->GetFieldObjectData(buildingNo) : nullptr;
    if (building == nullptr) return nullptr;
    const auto found = trailPoints_.find(building->masterObjectId);
    return found == trailPoints_.end() ? &kNoPoints : &found->second;
}

void ResearchTrailTable::ClearTown(int32_t slot) {
    if (Slot* town = SlotOf(slot)) *town = Slot();
}

int32_t ResearchTrailTable::AddBuilding(int32_t buildingNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    // Adding a registered building again leaves its occupancy untouched, so the dragons standing
    // there keep their points.
    return town && town->buildings.try_emplace(buildingNo).second ? 1 : 0;
}

int32_t ResearchTrailTable::RemoveBuilding(int32_t buildingNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    if (town == nullptr) return 0;
    const auto building = town->buildings.find(buildingNo);
    if (building == town->buildings.end()) return 0;
    // The dragons' reverse entries go while the occupancy still lists them; a leftover entry would
    // make AssignDragon refuse that dragon as already placed.
    for (const auto& [point, dragon] : building->second) town->dragonBuildings.erase(dragon);
    town->buildings.erase(building);
    return 1;
}

int32_t ResearchTrailTable::AssignDragon(int32_t dragonNo, int32_t buildingNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    if (town == nullptr || town->dragonBuildings.count(dragonNo)) return 0;
    const auto building = town->buildings.find(buildingNo);
    if (building == town->buildings.end()) return 0;
    const PointMap* points = PointsOfBuilding(buildingNo);
    if (points == nullptr) return 0;
    Occupancy& occupancy = building->second;
    if (occupancy.size() >= points->size()) return 0;
    // The map iterates in ascending id, so the lowest free point wins: with points 1, 2, 3 and
    // dragons on 1 and 3, the newcomer gets 2.
    for (const auto& [pointId, point] : *points) {
        if (occupancy.count(pointId)) continue;
        occupancy[pointId] = dragonNo;
        town->dragonBuildings[dragonNo] = buildingNo;
        return 1;
    }
    return 0;
}

bool ResearchTrailTable::GetDragonBuilding(int32_t dragonNo, int32_t& buildingNo, int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (!town) return false;
    const auto found = town->dragonBuildings.find(dragonNo);
    if (found == town->dragonBuildings.end()) return false;
    buildingNo = found->second;
    return true;
}

bool ResearchTrailTable::ReleaseDragon(int32_t dragonNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    if (town == nullptr) return false;
    const auto placed = town->dragonBuildings.find(dragonNo);
    if (placed == town->dragonBuildings.end()) return false;
    const auto building = town->buildings.find(placed->second);
    if (building == town->buildings.end()) return false;
    // Occupancy is keyed by point, so the dragon is searched for by value.
    for (auto walk = building->second.begin(); walk != building->second.end(); ++walk) {
        if (walk->second != dragonNo) continue;
        // This erase invalidates the loop's iterator, so the function returns without advancing
        // it. The reverse entry lives in another map and can still be erased through its own
        // iterator.
        building->second.erase(walk);
        town->dragonBuildings.erase(placed);
        return true;
    }
    return false;
}

int32_t ResearchTrailTable::GetDragonCount(int32_t buildingNo, int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (town == nullptr) return 0;
    const auto building = town->buildings.find(buildingNo);
    return building == town->buildings.end() ? 0 : static_cast<int32_t>(building->second.size());
}

int32_t ResearchTrailTable::FindBuildingWithFreePoint(int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (town == nullptr) return -1;
    for (const auto& [buildingNo, occupancy] : town->buildings) {
        const PointMap* points = PointsOfBuilding(buildingNo);
        // A class without points has size 0 and is never offered; a building missing from the
        // current town is skipped and the search goes on.
        if (points != nullptr && occupancy.size() < points->size()) return buildingNo;
    }
    return -1;
}

bool ResearchTrailTable::GetDragonTrailPoint(int32_t dragonNo, ResearchTrailPoint& point,
                                             int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (town == nullptr) return false;
    const auto placed = town->dragonBuildings.find(dragonNo);
    if (placed == town->dragonBuildings.end()) return false;
    const PointMap* points = PointsOfBuilding(placed->second);
    const auto building = town->buildings.find(placed->second);
    if (points == nullptr || building == town->buildings.end()) return false;
    // The output is written only on a match, so the caller's point keeps its old content when
    // false is returned.
    for (const auto& [pointId, candidate] : *points) {
        const auto standing = building->second.find(pointId);
        if (standing == building->second.end() || standing->second != dragonNo) continue;
        point = candidate;
        return true;
    }
    return false;
}
