#pragma once
#include <cstdint>

// The goal and support price of one parts grade ("master_dragon_parts_grade.csv").
struct DragonPartsGradeMasterRecord {
    int32_t dragon_parts_grade = 0;
    int32_t max_grade_dragon_cnt = 0;
    int32_t support_cash = 0;
};
