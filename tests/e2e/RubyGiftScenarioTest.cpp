// A ruby gift as a player tries it while visiting a friend: the store of this system sells no
// gifts, so the friend field's gift button says so at once, before a pack is chosen or a message
// written; tapped twice, it asks the store for nothing and nothing reaches the game server.
#include <gtest/gtest.h>

#include <string>

#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"

namespace ruby_gift_scenario {

constexpr int32_t kFriend = 20013;  // the last friend of the fixture's list, whom the visit reply shows

TEST(RubyGiftScenario, TheGiftButtonSaysAtOnceThatNoGiftIsSoldHereAndAsksTheStoreForNothing) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(VisitLastFriend(game));
    ASSERT_EQ(GameStateManager::Get().GetCurrentTown()->accountNo, kFriend);
    // The field takes touches half a second after it opened again with the friend's town.
    ASSERT_TRUE(game.StepFrames(40));
    const size_t requestsBefore = game.Server()->Log().size();

    ASSERT_TRUE(TapWidgetTwice(game, "RubyGiftButton_FriendField"));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->message, TandrelManager::ServiceAbsentText("红宝石礼物"));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneRubyGiftList::kName)) << "no pack is offered";
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("RubyGiftScenario.NoGiftsSoldHere").empty());
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(ScenePopup::kName)) << "one notice for two taps";
    EXPECT_EQ(RubyGiftStoreFailures(), 0) << "the store is asked for nothing";
    EXPECT_FALSE(TandrelPlatformIOS::sharedInstance().PurchaseUnderWay());
    EXPECT_EQ(game.Server()->Log().size(), requestsBefore) << "no gift reaches the game server";
}

}  // namespace ruby_gift_scenario
