#pragma once
#include <cstdint>
#include <vector>

// One price band of the parts-transfer laboratory ("master_dragon_parts_spread_cost.csv").
struct PartsSpreadCostMasterRecord {
    int32_t cost_gold = 0;
    int32_t cost_cash = 0;
    int32_t cost_energy = 0;
    int32_t cost_heart = 0;
    int32_t cooltime = 0;
    int32_t retry_cash = 0;
    int32_t retry_rate = 0;
    // For costume slots 0 to 9, the costume values the band covers.
    std::vector<int32_t> parts_idx[10];
};
