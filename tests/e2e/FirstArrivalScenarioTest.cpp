// A new player's first arrival in the town, from the title: the account's own login (the test
// server's stock one) brings what a new account gets, the daily calendar's first day and the gift box
// marked for the welcome gift that waits in it, and nothing else comes up between the title and the
// field.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

// The greetings in the order the player saw them: the top screens of the frames spent answering,
// a screen counted again only when another came between.
std::vector<std::string> PopupsSeen(const std::vector<std::string>& topScreens) {
    std::vector<std::string> popups;
    for (const std::string& screen : topScreens) {
        if (popups.empty() || popups.back() != screen) popups.push_back(screen);
    }
    return popups;
}

TEST(FirstArrivalScenario, ANewPlayerMeetsTheCalendarThenTheFieldWithTheGiftBoxMarked) {
    ScenarioDriver game;
    ASSERT_TRUE(EnterField(game));
    const TownObject* town = GameStateManager::Get().GetMyTown();
    ASSERT_NE(town, nullptr);
    const int32_t level = town->level;

    std::vector<std::string> topScreens;
    std::vector<std::string> rewardNames = AnswerArrivalGreetings(game, &topScreens);
    ASSERT_TRUE(ArrivalGreetingsDone()) << "stuck on " << SceneManager::Get().GetSceneNameFromTop(0);
    // Nothing comes late either: the field is left alone for two seconds and stays the top screen.
    ASSERT_TRUE(game.StepFrames(120));
    const std::vector<std::string> late = AnswerArrivalGreetings(game, &topScreens);
    rewardNames.insert(rewardNames.end(), late.begin(), late.end());
    ASSERT_TRUE(ArrivalGreetingsDone());

    const std::vector<std::string> popups = PopupsSeen(topScreens);
    EXPECT_EQ(popups, (std::vector<std::string>{"DailyEventPopup"}));
    EXPECT_TRUE(rewardNames.empty()) << "the welcome gift waits in the gift box, not in a reward text";
    const UIElement* giftButton = game.FindWidget("GiftboxPanel_MainField");
    ASSERT_NE(giftButton, nullptr);
    EXPECT_TRUE(giftButton->IsRender());
    EXPECT_TRUE(GetSceneMainField()->Marks().IsSet(FieldMarks::kNewGift));
    // No level-up, offer or parts grade came with the login; the calendar was only put off.
    EXPECT_EQ(town->level, level);
    EXPECT_FALSE(GetSceneMainField()->StartFlags().SpotDiscountPending());
    EXPECT_EQ(CountRequests(game, "event/receive_daily_bonus_straight"), 0);
    EXPECT_EQ(CountRequests(game, "billing/event_order"), 0);
    EXPECT_EQ(CountRequests(game, "auth/login"), 1);
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMainField::kSceneName);
    EXPECT_FALSE(game.SaveShot().empty());
}

}  // namespace
