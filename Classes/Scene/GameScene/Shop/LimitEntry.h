#pragma once
// One purchase record of a limited shop row: when (server seconds) and how many were bought then.
#include <cstdint>

struct LimitEntry {
    int64_t time = 0;
    int32_t count = 0;
};
