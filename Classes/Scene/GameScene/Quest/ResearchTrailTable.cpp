/*
 * Keeps track, per town slot, of which research buildings exist and which building each dragon is
 * assigned to. Calls that take a slot go through SlotOf, so a slot out of range changes nothing
 * and gives an empty result. A building has to be added before a dragon can be assigned to it, and
 * a dragon holds one building at a time until it is released.
 */
#include "Scene/GameScene/Quest/ResearchTrailTable.h"

#include <algorithm>

ResearchTrailTable& ResearchTrailTable::Get() {
    static ResearchTrailTable instance;
    return instance;
}

ResearchTrailTable::Slot* ResearchTrailTable::SlotOf(int32_t slot) {
    return slot >= 0 && slot < kSlotCount ? &slots_[slot] : nullptr;
}

const ResearchTrailTable::Slot* ResearchTrailTable::SlotOf(int32_t slot) const {
    return slot >= 0 && slot < kSlotCount ? &slots_[slot] : nullptr;
}

void ResearchTrailTable::ClearTown(int32_t slot) {
    if (Slot* town = SlotOf(slot)) *town = Slot();
}

// Returns 1 only for a new building; a number already present, or a bad slot, gives 0.
int32_t ResearchTrailTable::AddBuilding(int32_t buildingNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    return town && town->buildings.insert(buildingNo).second ? 1 : 0;
}

// Refuses an unknown building and a dragon that already has one, so moving a dragon takes
// ReleaseDragon first. The limit per building is not applied here but in
// FindBuildingWithFreePoint.
int32_t ResearchTrailTable::AssignDragon(int32_t dragonNo, int32_t buildingNo, int32_t slot) {
    Slot* town = SlotOf(slot);
    if (!town || !town->buildings.count(buildingNo) || town->dragonBuildings.count(dragonNo)) return 0;
    town->dragonBuildings[dragonNo] = buildingNo;
    return 1;
}

// On false, buildingNo keeps the value the caller gave it.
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
    return town != nullptr && town->dragonBuildings.erase(dragonNo) > 0;
}

// Counted from the assignments on each call, so there is no separate counter to keep in step.
int32_t ResearchTrailTable::GetDragonCount(int32_t buildingNo, int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (town == nullptr) return 0;
    return static_cast<int32_t>(std::count_if(town->dragonBuildings.begin(), town->dragonBuildings.end(),
                                              [&](const auto& walk) { return walk.second == buildingNo; }));
}

int32_t ResearchTrailTable::FindBuildingWithFreePoint(int32_t slot) const {
    const Slot* town = SlotOf(slot);
    if (town == nullptr) return -1;
    for (const int32_t building : town->buildings) {
        // With pointsPerBuilding at 2 and buildings holding 2 and 1 dragons, the first is full and
        // the second is returned.
        if (GetDragonCount(building, slot) < pointsPerBuilding) return building;
    }
    return -1;
}
