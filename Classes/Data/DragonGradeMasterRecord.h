#pragma once
#include <cstdint>

// One dragon grade within a parts grade ("master_dragon_grade.csv").
struct DragonGradeMasterRecord {
    int32_t dragon_grade = 0;
    int32_t max_price = 0;
    int32_t sell_currency_type = 0;
    int32_t sell_currency_amount = 0;
};
