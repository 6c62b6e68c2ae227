// Coming back to the foreground asks the server for the town again: the window is minimised and
// restored in a running game, and the local test server receives auth/resume.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "State/GameStateManager.h"
#include "support/ScenarioDriver.h"

namespace {

bool Received(TestServer& server, const std::string& action) {
    const std::vector<std::string> actions = Actions(server.Log());
    return std::find(actions.begin(), actions.end(), action) != actions.end();
}

TEST(ResumeE2E, SuspendAndResumeSendAuthResumeOnceLoggedIn) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    TestServer& server = *game.Server();
    ASSERT_TRUE(game.StepFrames(2));

    game.Suspend();
    game.Resume();
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_TRUE(server.Log().empty()) << "no town yet: resuming asks nothing";

    TandrelManager::Get().memberNo = 10001;
    TandrelManager::Get().nickname = "Sample";
    ASSERT_EQ(RequestAuthLogin(10001, "", "Sample"), 1);
    ASSERT_TRUE(game.WaitUntil([] { return GameStateManager::Get().GetMyTown() != nullptr; }, 2000));
    ASSERT_TRUE(game.StepFrames(10));
    server.Clear();

    game.Suspend();
    game.Resume();
    ASSERT_TRUE(game.WaitUntil([&server] { return Received(server, "auth/resume"); }, 2000));
    ASSERT_TRUE(game.WaitUntil([&server] { return Received(server, "friend/visitlist"); }, 2000))
        << "the resume reply was applied";
    EXPECT_EQ(Actions(server.Log()).front(), "auth/resume");
}

}  // namespace
