#pragma once
#include <cstdint>

// One dragon level of "master_dragon_level_client.csv" (keyed by dragon_level).
struct DragonLevelMasterRecord {
    int32_t required_xp = 0;
    int32_t heart_eat_cnt = 0;
    int32_t heart_earn_xp = 0;
    int32_t sell_currency_amount = 0;
    int32_t spread_rate = 0;
};
