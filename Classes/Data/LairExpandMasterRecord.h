#pragma once
#include <cstdint>

// One hatchery expansion step ("master_lair_expand.csv").
struct LairExpandMasterRecord {
    int32_t step = 0;
    int32_t plus_num = 0;
    int32_t currency_type = 0;
    int32_t currency_amount = 0;
};
