#pragma once
#include <cstdint>

#include "Data/CostumeSlots.h"

// The make-up of a dragon that a master row offers or rewards.
struct DragonMakeup {
    int32_t level = 0;
    int32_t race = 0;
    bool hatchling = false;
    CostumeSlots costume{};
};
