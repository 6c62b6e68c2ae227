#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "Data/DragonMakeup.h"

// One possible content of a treasure box ("master_treasure_box_reward_group_client.csv").
struct TreasureBoxRewardGroupMasterRecord {
    int32_t treasure_box_reward_group_id = 0;
    // 1 field object, 3 dragon ball, 4 collection item, 5 currency, 6 usable item, 13 dragon.
    int32_t kind = 0;
    int32_t reward_ref_id = 0;
    // A currency row: its currency (by its type word) and the amount its text shows ("1000金币"); -1 and 0
    // for any other row.
    int32_t currency = -1;
    int64_t currencyAmount = 0;
    std::string stats;
    std::string dragon_name;
    DragonMakeup dragon;
    std::set<int32_t> mating_buffs;
};
