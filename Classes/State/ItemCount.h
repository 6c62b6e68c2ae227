#pragma once
// One dragon ball or collection item held by a town.
#include <cstdint>

struct ItemCount {
    int32_t id = 0;
    int32_t count = 0;
};
