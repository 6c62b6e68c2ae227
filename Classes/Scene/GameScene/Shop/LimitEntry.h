#pragma once
// One purchase record of a limited shop row: when it was bought (server time, whole seconds) and
// how many were bought then.
#include <cstdint>
#include <map>
#include <vector>

struct LimitEntry {
    int64_t time = 0;
    int32_t count = 0;
};

// Shop id -> its purchase records, in the order the server listed them.
using LimitTable = std::map<int32_t, std::vector<LimitEntry>>;
