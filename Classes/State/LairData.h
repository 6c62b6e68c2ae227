#pragma once
// One lair (hatchery slot) of a town, held by value in the town's lairs map.
#include <cstdint>

#include "State/DragonData.h"

class PropertyTree;

struct LairData {
    int32_t lairNo = 0;
    int32_t from = 0;
    int64_t completeTimeMs = 0;
    int32_t race = 0;
    int32_t level = 0;
    CostumeParts costume{};
    int32_t partsPrice = 0;
    int32_t partsGrade = 1;

    static LairData FromRow(const PropertyTree& row);
};
