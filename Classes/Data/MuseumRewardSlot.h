#pragma once
#include <cstdint>

// One museum reward: an object kind (-1 for none), its id and amount.
struct MuseumRewardSlot {
    int32_t type = -1;
    int32_t id = 0;
    int32_t amount = 0;
};
