#pragma once
#include <cstdint>

// One town level of "master_town_level.csv" (keyed by town_level).
struct TownLevelMasterRecord {
    int32_t required_xp = 0;
    int32_t max_energy = 0;
    int32_t bonus_cash = 0;
    int32_t bonus_gold = 0;
    int32_t available_fobject_cnt = 0;
    int32_t research_fobject_cnt = 0;
};
