#pragma once
#include <cstdint>
#include <string>

// One adventure map. No table file fills these; the table stays empty.
struct AdventureMapMasterRecord {
    std::string name;
    int32_t values[8] = {};
};
