// 64-bit values kept to the 32 bits the records hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "App/IntegerClamp.h"

namespace {

TEST(IntegerClamp, KeepsWhatFitsAndStopsAtTheNearerBound) {
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        int64_t value;
        int32_t expected;
    } cases[] = {
        {0, 0},
        {-5, -5},
        {kMax, std::numeric_limits<int32_t>::max()},
        {kMin, std::numeric_limits<int32_t>::min()},
        {kMax + 1, std::numeric_limits<int32_t>::max()},
        {kMin - 1, std::numeric_limits<int32_t>::min()},
        {std::numeric_limits<int64_t>::max(), std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(ClampToInt32(c.value), c.expected) << c.value;
}

}  // namespace
