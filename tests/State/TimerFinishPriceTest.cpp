#include "State/TimerFinishPrice.h"

#include <gtest/gtest.h>

namespace {

TEST(TimerFinishPriceTest, OneCashPerStartedUnit) {
    struct Case {
        int64_t remainingMs, unitMs;
        int32_t price;
    };
    const Case cases[] = {
        {600000, 600000, 1}, {600001, 600000, 2}, {1, 900000, 1}, {1800000, 900000, 2},
        {1800000, 0, 1},           // a constants table without the harvest weight
        {1800000, -5, 1},
        {INT64_MAX, 1, INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(CashToFinishTimer(c.remainingMs, c.unitMs), c.price) << c.remainingMs << "/" << c.unitMs;
}

}  // namespace
