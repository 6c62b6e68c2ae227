// A launch that follows another in the same process starts as a fresh program would: the first
// launch's login subscriptions, player and title progress are gone, so the new player is asked for
// a nickname and reaches the town again.
#include <gtest/gtest.h>

#include "FieldScenarioSupport.h"
#include "Network/HttpClient.h"
#include "Network/RequestBuilders.h"
#include "UI/SceneManager.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"

TEST(Relaunch, EveryLaunchInOneProcessLogsInAFreshPlayerAndReachesTheTown) {
    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        ScenarioDriver game;
        ASSERT_TRUE(ReachField(game));
    }
}

// The first launch ends while its request is still out (the server holds the reply back); the next
// launch in the process meets neither that reply nor its failure, whose packet number its own first
// request reuses, and reaches the town.
TEST(Relaunch, ATransferOutWhenALaunchEndsNeverReachesTheNext) {
    {
        ScenarioDriver game;
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        game.Server()->SetFault("mode=delay&delay_ms=3000&path=friend/visitlist");
        // The friends' visit list, as a resume asks it, without "Loading".
        ASSERT_EQ(RequestFriendVisitList(), 1);
        // Stepped frame by frame: the driver's waits would answer the request first.
        for (int frame = 0; frame < 30 && !HttpClient::Get().Busy(); ++frame) ASSERT_TRUE(game.StepFrames(1));
        ASSERT_TRUE(HttpClient::Get().Busy()) << "the request is out";
    }
    ScenarioDriver next;
    ASSERT_TRUE(ReachFieldReadyForTouches(next));
    ASSERT_TRUE(next.StepFrames(60));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField")
        << "no network failure of the first launch";
}
