#pragma once
#include <cstdint>

// One success-rate step of the parts transfer ("master_dragon_parts_spread_grade_rate.csv").
struct PartsSpreadGradeRateMasterRecord {
    int32_t dragon_parts_grade = 0;
    int32_t dragon_grade = 0;
    int32_t max_price = 0;
    int32_t spread_rate = 0;
};
