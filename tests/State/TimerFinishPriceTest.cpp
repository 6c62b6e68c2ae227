#include <gtest/gtest.h>

#include "State/TimerFinishPrice.h"

namespace {

TEST(TimerFinishPriceTest, OneCashPerStartedUnit) {
    struct Case {
        int64_t remainingMs, unitMs;
        int32_t price;
    };
    const Case cases[] = {
        {600000, 600000, 1},  {600001, 600000, 2},       {1, 900000, 1}, {1800000, 900000, 2},
        {0, 900000, 1},        // the rule at the very end of the timer
        {-900000, 900000, 0},  // and one unit past it
        {1800000, 0, 1},       // a constants table without the harvest weight
        {1800000, -5, 1},     {INT64_MAX, 1, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CashToFinishTimer(c.remainingMs, c.unitMs), c.price) << c.remainingMs << "/" << c.unitMs;
}

// A request's price: the rule while the timer runs, none from its end on.
TEST(TimerFinishPriceTest, AnEndedTimerHasNoRequestPrice) {
    EXPECT_EQ(CashToFinishRunningTimer(900001, 900000), std::optional<int32_t>(2));
    EXPECT_EQ(CashToFinishRunningTimer(1, 900000), std::optional<int32_t>(1));
    EXPECT_EQ(CashToFinishRunningTimer(0, 900000), std::nullopt);
    EXPECT_EQ(CashToFinishRunningTimer(-900000, 900000), std::nullopt);
}

}  // namespace
