#pragma once
// The research trail: the research buildings of each town slot (0 own town, 1 visited town), the
// dragons walking at them, and the one-shot research durations the server forces.
#include <cstdint>
#include <map>
#include <set>

class ResearchTrailTable {
public:
    static ResearchTrailTable& Get();

    // Forgets the buildings of the slot and the dragons walking there.
    void ClearTown(int32_t slot);
    // 1 when added, 0 when the building was registered already.
    int32_t AddBuilding(int32_t buildingNo, int32_t slot);
    // Non-zero when the dragon was placed at the building; 0 when it is placed already or the
    // building is not registered in the slot.
    int32_t AssignDragon(int32_t dragonNo, int32_t buildingNo, int32_t slot);
    bool GetDragonBuilding(int32_t dragonNo, int32_t& buildingNo, int32_t slot) const;
    // Takes the dragon off its building's trail; true when it walked there.
    bool ReleaseDragon(int32_t dragonNo, int32_t slot);
    // How many dragons walk at the building in the slot.
    int32_t GetDragonCount(int32_t buildingNo, int32_t slot) const;
    // The first registered building (ascending number) with fewer dragons than trail points; -1
    // when none.
    int32_t FindBuildingWithFreePoint(int32_t slot) const;

    // Trail points of a research building, until the points per building class are read.
    int32_t pointsPerBuilding = 1;

    // Research id → duration in seconds, used once by the next start of that research.
    std::map<int32_t, int32_t> forcedResearchTimes;

    void Reset() { *this = ResearchTrailTable(); }

private:
    struct Slot {
        std::set<int32_t> buildings;
        std::map<int32_t, int32_t> dragonBuildings;  // dragon number → building number
    };
    static constexpr int kSlotCount = 2;
    Slot* SlotOf(int32_t slot);
    const Slot* SlotOf(int32_t slot) const;

    Slot slots_[kSlotCount];
};
