#pragma once
// The research trail: the spots beside each research building class where dragons at research
// stand (ResearchTrail.json, read once at start-up), the research buildings of each town slot
// (0 own town, 1 visited town) with the dragons standing at them, and the one-shot research
// durations the server forces.
#include <cstdint>
#include <map>

#include "State/ResearchTrailPoint.h"

class PropertyTree;

class ResearchTrailTable {
public:
    // The file may be patched, so its sizes are bounded before they drive the loops.
    static constexpr int32_t kMaxClasses = 256;
    static constexpr int32_t kMaxPointsPerClass = 32;

    static ResearchTrailTable& Get();

    // Reads the trail points; always 1.
    int32_t Init();
    // Fills the trail points from ResearchTrail.json; a missing or damaged file leaves none.
    void LoadResearchTrail();
    // Replaces the trail points with those of a parsed trail file.
    void ReadTrailPoints(const PropertyTree& file);

    // Forgets every building of the slot and the dragons standing there.
    void ClearTown(int32_t slot);
    // 1 when added, 0 when the building was registered already.
    int32_t AddBuilding(int32_t buildingNo, int32_t slot);
    // 1 when the building was registered in the slot and is gone with its dragons, else 0.
    int32_t RemoveBuilding(int32_t buildingNo, int32_t slot);
    // 1 when the dragon got the free point with the lowest id at the building; 0 when it is placed
    // already, the building is not registered in the slot or not on the field on show, or every
    // point of its class is taken.
    int32_t AssignDragon(int32_t dragonNo, int32_t buildingNo, int32_t slot);
    bool GetDragonBuilding(int32_t dragonNo, int32_t& buildingNo, int32_t slot) const;
    // Frees the dragon's point; true when it stood on one.
    bool ReleaseDragon(int32_t dragonNo, int32_t slot);
    // How many dragons stand at the building in the slot; 0 when it is not registered.
    int32_t GetDragonCount(int32_t buildingNo, int32_t slot) const;
    // The first registered building (ascending number) on the field on show with a free point; -1
    // when none.
    int32_t FindBuildingWithFreePoint(int32_t slot) const;
    // The point the dragon stands on, copied; false when it stands on none.
    bool GetDragonTrailPoint(int32_t dragonNo, ResearchTrailPoint& point, int32_t slot) const;

    // How many points a building class has; 0 for a class the file does not list.
    int32_t GetPointCount(int32_t classId) const;

    // Research id → duration in seconds, used once by the next start of that research.
    std::map<int32_t, int32_t> forcedResearchTimes;
    // The duration in seconds of a research that starts now: its forced time when one is stored,
    // which is then used up, else its master row's research_time (0 without a row).
    int64_t TakeResearchSeconds(int32_t researchId);
    // A dragon's start takes its research's duration once and keeps it until the start's reply, which
    // measures the end from that same duration: picking the dragon again before the reply neither
    // takes a second duration nor lengthens the research. A reply to no kept start takes one.
    int64_t TakeStartSeconds(int32_t dragonNo, int32_t researchId);
    int64_t TakeAnsweredStartSeconds(int32_t dragonNo, int32_t researchId);
    // Dragon number → the duration its unanswered start took.
    std::map<int32_t, int64_t> startedResearchSeconds;

    // Forgets everything, the trail points too.
    void Reset() { *this = ResearchTrailTable(); }

private:
    using PointMap = std::map<int32_t, ResearchTrailPoint>;  // point id → point
    using Occupancy = std::map<int32_t, int32_t>;            // point id → dragon number
    struct Slot {
        std::map<int32_t, Occupancy> buildings;      // building number → who stands where
        std::map<int32_t, int32_t> dragonBuildings;  // dragon number → building number
    };
    static constexpr int kSlotCount = 2;
    Slot* SlotOf(int32_t slot);
    const Slot* SlotOf(int32_t slot) const;
    // The points of the building's class, looked up in the town on show; null when the building is
    // not on that field.
    const PointMap* PointsOfBuilding(int32_t buildingNo) const;

    std::map<int32_t, PointMap> trailPoints_;  // building class → its points
    Slot slots_[kSlotCount];
};
