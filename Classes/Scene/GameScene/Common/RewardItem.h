#pragma once
// One received reward: what it is (an OBJECT_KIND code and the id within it), how many, and the look
// of a dragon that comes with it (all 0 when none does).
#include <array>
#include <cstddef>
#include <cstdint>

struct RewardItem {
    static constexpr size_t kCostumeParts = 12;

    int32_t kind = -1;
    int32_t id = -1;
    int32_t count = 0;
    std::array<int32_t, kCostumeParts> costume{};
    int32_t race = 0;
    int32_t level = 0;
};
