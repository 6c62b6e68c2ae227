#pragma once
// One mating request, held by value in the town's matings map under each lair it occupies.
#include <cstdint>
#include <string>
#include <vector>

#include "State/DragonData.h"

class PropertyTree;

struct MatingData {
    int32_t requestNo = 0;
    std::vector<int32_t> lairNos;
    int32_t ownDragonNo = 0;
    int32_t partnerAccount = -1;
    int32_t partnerTownNo = 0;
    int32_t partnerDragonNo = -1;
    std::string partnerNickname;
    std::string partnerDragonName;
    int32_t partnerDragonRace = 0;
    bool partnerDragonHatchling = false;
    CostumeParts partnerCostume{};
    bool ownDragonInfoPresent = false;
    std::string ownDragonName;
    int32_t ownDragonRace = 0;
    bool ownDragonHatchling = false;
    CostumeParts ownCostume{};

    // Builds a request from one "MATING_LIST" element; towns is the reply's "TOWN" object or null.
    static MatingData FromRow(const PropertyTree& row, const PropertyTree* towns);
};
