#pragma once
// An object or dragon waiting to be placed on the town field, or an object being moved.
#include <array>
#include <cstdint>
#include <string>

struct PendingPlacement {
    // -1 nothing; 0 building bought, 1 dragon hatched in a lair, 2 dragon bought, 3 object from the
    // inventory, 4 dragon from the dragon list.
    int32_t kind = -1;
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
};
