#pragma once
// Integers read or summed in 64 bits, kept to the 32 bits the game's records hold.
#include <algorithm>
#include <cstdint>
#include <limits>

// The value itself when it fits in 32 bits, else the nearer of the two bounds.
inline int32_t ClampToInt32(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
