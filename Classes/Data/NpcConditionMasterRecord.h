#pragma once
#include <cstdint>
#include <string>

// One rule that brings an NPC onto the town field ("master_npc_condition.csv").
struct NpcConditionMasterRecord {
    int32_t id = 0;
    int32_t npc_classid = 0;
    std::string condition_type;
    std::string condition_num;
};
