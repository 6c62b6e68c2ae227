#pragma once
// A town's tournament entry.
#include <cstdint>

class PropertyTree;

struct TournamentRecord {
    int32_t buildingNo = -1;  // field object of the tournament building; -1 no entry
    int32_t bestDragonRace = 0;
    int32_t bestDragonBallId = 0;
    int32_t tryGold = 0;
    int64_t endDate = 0;          // server seconds
    int32_t enteredDragonNo = 0;  // 0 no dragon entered
    int32_t dragonRank = 0;

    static TournamentRecord FromObject(const PropertyTree& tournament);
    // Whether a record read from a reply can stand: a building number or -1, a fee, an end date
    // and a dragon number that are not negative (a missing or unreadable key reads as -1).
    bool IsSound() const;
};
