#pragma once
#include <cstdint>

// The parts grade of one costume value in one slot ("master_partsgrade_client.csv").
struct PartsGradeMasterRecord {
    int32_t parts = 0;
    int32_t index = 0;
    int32_t parts_grade = 0;
};
