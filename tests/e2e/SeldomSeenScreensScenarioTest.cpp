// Screens a player meets seldom, each reached as a player reaches it and shot under its own name:
// the money-tree list of a friend's tree, where hanging money is paid once and kept by the server;
// the store-review question after a won fight, three days after the player put it off; and the logo
// sequence, which runs before the title whenever it is opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Startup/SceneLogo.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"

namespace seldom_seen_screens {
constexpr int32_t kFriend = 20013;  // the last friend of the sample's list

TEST(SeldomSeenScreens, AFriendsMoneyTreeListHangsTheChosenAmountOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(VisitFriend(game, kFriend));
    ASSERT_TRUE(TapFieldRecord(game, kFriendMoneyTreeNo));
    ASSERT_TRUE(game.WaitForScene(SceneMoneyTreeList::kName, 60));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_NE(game.FindWidget("Slot_MoneyTreeList_0"), nullptr);
    EXPECT_FALSE(game.SaveShot("MoneyTreeList.FriendsTree").empty());

    ASSERT_TRUE(game.Tap("Slot_MoneyTreeList_0"));
    ASSERT_TRUE(
        game.WaitUntil([] { return !SceneManager::Get().IsOnStack(SceneMoneyTreeList::kName); }, 300));
    EXPECT_EQ(CountRequests(game, "moneytree/hang"), 1);
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    ASSERT_NE(shown, nullptr);
    const FieldObjectData* tree = shown->GetFieldObjectData(kFriendMoneyTreeNo);
    ASSERT_NE(tree, nullptr);
    const int32_t own = GameStateManager::Get().GetMyTown()->accountNo;
    EXPECT_EQ(tree->moneyTreeAccount, own) << "the tree names the player who hung money on it";
    // The player reads the answer once its box has opened.
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("MoneyTreeList.Hung").empty());

    // The server took the first amount once from the player's cash.
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetInt("T", 3), before->GetInt("T", 3) - SceneMoneyTreeList::kAmounts[0]);
}

TEST(SeldomSeenScreens, AWonFightAsksForAReviewAgainThreeDaysAfterThePlayerSaidLater) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // Long ago the player answered the first question "later", once.
    SetUserSetting("review_delay", "1");
    SetUserSetting("review_delay_time", "0");
    game.Server()->QueueReply("mission", "start", OneTurnStart(5, 5));
    ASSERT_TRUE(OpenStartItems(game));
    ASSERT_TRUE(game.Tap("btn_start"));
    ASSERT_TRUE(BackOnTheField(game));
    ASSERT_TRUE(game.WaitForScene("Review", 300));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("Review.AfterAWonFight").empty());

    // "Later" again: counted, and the clock of the next question starts now.
    ASSERT_TRUE(game.Tap("CancelPanel_Review"));
    ASSERT_TRUE(game.WaitForScene("MainField", 120));
    EXPECT_EQ(GetUserSetting("review_delay"), "2");
    EXPECT_NE(GetUserSetting("review_delay_time"), "0");
}

TEST(SeldomSeenScreens, TheLogosShowInTurnAndGiveWayToTheTitle) {
    // The logos need no server; the title's own start-up (patch check, login) waits behind them.
    ScenarioDriver game({.withServer = false});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForScene("Title", 300));
    SceneManager::Get().OpenScene(SceneLogo::kName);
    ASSERT_TRUE(game.WaitForScene(SceneLogo::kName, 60));
    ASSERT_TRUE(game.StepFrames(5));
    const auto& logo = *SceneManager::Get().GetScene<SceneLogo>(SceneLogo::kName);
    EXPECT_EQ(logo.Step(), 1);
    EXPECT_FALSE(game.SaveShot("Logo.Publisher").empty());
    // 2.5 s on the fixed-step clock, then the studio's logo.
    // (The title's start-up goes on behind and may put its own question over the studio's logo.)
    ASSERT_TRUE(game.WaitUntil([&] { return logo.Step() == 2; }, 300));
    // Up for a second, a tap skips to the title.
    ASSERT_TRUE(game.StepFrames(70));
    ASSERT_TRUE(game.TapAt(480, 320));
    EXPECT_TRUE(game.WaitForScene("Title", 120));
}
}  // namespace seldom_seen_screens
