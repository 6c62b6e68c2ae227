/*
 * Carries the time, level requirement, costs and rewards of a research as plain values, 0 or empty
 * by default.
 */
#pragma once
#include <cstdint>
#include <string>

// One research ("master_research.csv").
struct ResearchMasterRecord {
    std::string research_name;
    int32_t research_time = 0;
    int32_t require_town_level = 0;
    int32_t try_gold = 0;
    int32_t try_energy = 0;
    int32_t reward_gold = 0;
    int32_t reward_heart = 0;
    int32_t reward_town_xp = 0;
};
