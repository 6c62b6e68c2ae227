// Coming back to the foreground asks the server for the town again: the window is minimised and
// restored in a running game, the local test server receives auth/resume and answers with the
// town as its store holds it then.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/StringUtil.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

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

// While the game is in the background, another device of the same player buys a bag of gold with
// rubies and renames a dragon: the resume brings the stored gold, rubies and name, and the field's
// HUD shows the gold. Another player's resume brings that player's own town.
TEST(ResumeE2E, TheResumeBringsTheTownAsTheStoreHoldsItNow) {
    constexpr int32_t kOtherMember = 40002;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TestServer& server = *game.Server();
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_FALSE(own.dragons.empty());
    const int32_t dragonNo = own.dragons.begin()->first;
    StoreSession elsewhere{server};
    ASSERT_NE(LogIn(elsewhere, TandrelManager::Get().memberNo), nullptr);
    ASSERT_EQ(elsewhere.account, GameStateManager::Get().ownAccountNo);

    game.Suspend();
    const auto bag = elsewhere.Send("shop", "buynuse", R"({"s":2009,"a1":"","a2":""})");
    ASSERT_EQ(bag->GetInt("S"), 0) << bag->ToJson();
    const std::vector<int> bought = StatusSlots(*bag->GetObject("D"));
    ASSERT_NE(Gold(*bag->GetObject("D")), own.gold);
    const auto renamed =
        elsewhere.Send("dragon", "editname", R"({"n":)" + std::to_string(dragonNo) + R"(,"m":"Pebble"})");
    ASSERT_EQ(renamed->GetInt("S"), 0) << renamed->ToJson();
    server.Clear();
    game.Resume();
    ASSERT_TRUE(game.WaitUntil([&server] { return Received(server, "friend/visitlist"); }, 2000))
        << "the resume reply was applied";
    EXPECT_EQ(own.gold, bought[2]);
    EXPECT_EQ(own.cash, bought[3]);
    EXPECT_EQ(own.GetDragonData(dragonNo)->name, "Pebble");
    ASSERT_TRUE(game.StepFrames(2));
    const UIElement* money = game.FindWidget("money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetText(), FormatNumberWithCommas(bought[2], kNumberPlain));

    StoreSession other{server};
    const auto otherLogin = LogIn(other, kOtherMember);
    ASSERT_NE(otherLogin, nullptr);
    ASSERT_NE(other.account, elsewhere.account);
    const auto otherResume = other.Send("auth", "resume", "");
    ASSERT_EQ(otherResume->GetInt("S"), 0) << otherResume->ToJson();
    EXPECT_NEAR(static_cast<double>(otherResume->GetInt("T")), static_cast<double>(ServerClockSeconds()),
                5.0);
    const PropertyTree* data = otherResume->GetObject("D");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(StatusSlots(*data), StatusSlots(*otherLogin));
    EXPECT_NE(StatusSlots(*data), bought);
    ASSERT_NE(Dragon(*data, dragonNo), nullptr);
    EXPECT_EQ(Dragon(*data, dragonNo)->GetString("NAME"), Dragon(*otherLogin, dragonNo)->GetString("NAME"));
    EXPECT_NE(Dragon(*data, dragonNo)->GetString("NAME"), "Pebble");
}

}  // namespace
