#pragma once
#include <cstdint>
#include <string>

// One item bought for a battle's start ("mission_battle_start_item.csv").
struct MissionBattleStartItemMasterRecord {
    std::string name;
    int32_t try_gold = 0;
    int32_t try_cash = 0;
    int32_t try_energy = 0;
    int32_t try_heart = 0;
    std::string description;
};
