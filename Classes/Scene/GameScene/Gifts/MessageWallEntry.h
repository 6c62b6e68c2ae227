#pragma once
// One message of a town's message wall, read from one "LIST" element of msgwall/list and kept by
// value in the wall's entries.
#include <cstdint>
#include <string>

#include "State/DragonData.h"

class PropertyTree;

struct MessageWallEntry {
    int32_t no = -1;
    int32_t accountNo = -1;
    int32_t townLevel = -1;
    bool isSecret = false;
    std::string nickname;
    std::string message;
    // Milliseconds of the server clock.
    int64_t writeTime = 0;
    // The writer's master dragon: race 0 and grown when the row names none.
    int32_t dragonRace = 0;
    bool dragonIsHatchling = false;
    CostumeParts dragonCostume{};

    // A fresh entry from the element; the writer's platform profile, when the row carries one,
    // replaces the cached one.
    static MessageWallEntry Read(const PropertyTree& element);
};
