#pragma once
// An object or dragon waiting to be placed on the town field, or an object being moved.
#include <array>
#include <cstdint>
#include <string>

struct PendingPlacement {
    enum Kind : int32_t {
        kNothing = -1,
        kBoughtBuilding = 0,
        kHatchedDragon = 1,  // hatched in a lair
        kBoughtDragon = 2,
        kFromInventory = 3,
        kFromDragonList = 4,
    };
    int32_t kind = kNothing;
    int32_t shopId = -1;
    int32_t masterObjectId = -1;
    uint32_t previewObjectId = 0xFFFFFFFFu;
    int32_t movedRecordNo = -1;
    int32_t extraValue = 0;
    int32_t targetX = -1;
    int32_t targetY = -1;
    int32_t width = 1;
    int32_t height = 1;
    int32_t flipped = 0;
    int32_t dragonNo = -1;
    int32_t lairNo = -1;
    int32_t race = 0;
    std::array<int32_t, 12> costumeParts{};
    uint8_t hatchling = 0;
    std::string name;

    // The order is given up (its preview, if any, is the caller's to remove).
    void Drop() { kind = kNothing; }
};
