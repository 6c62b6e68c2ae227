// A launch that follows another in the same process starts as a fresh program would: the first
// launch's login subscriptions, player and title progress are gone, so the new player is asked for
// a nickname and reaches the town again.
#include <gtest/gtest.h>

#include "FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

TEST(Relaunch, EveryLaunchInOneProcessLogsInAFreshPlayerAndReachesTheTown) {
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        ScenarioDriver game;
        ASSERT_TRUE(ReachField(game));
    }
}
