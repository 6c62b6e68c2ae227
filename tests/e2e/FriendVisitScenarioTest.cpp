// A friend's town visited as a player does it: the friend list opened from the HUD, the friend's
// slot tapped, friend/visit sent with the visit's loading screen up, and the friend's town shown
// on the field once the visit's wait has passed, with its researching dragons away from home.
#include <gtest/gtest.h>

#include <string>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

constexpr int32_t kScenarioFriend = 20013;  // the last friend of the fixture's list

int ResearchKeepers(const TownObject& town) {
    int count = 0;
    for (const auto& [number, object] : town.fieldObjects)
        count += object->masterObjectId == FieldObjectData::kResearchKeeperObjectId ? 1 : 0;
    return count;
}

TEST(FriendVisitScenario, AFriendsSlotShowsTheFriendsTownAfterTheVisitWait) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    GameStateManager& state = GameStateManager::Get();
    state.friendListLoaded = false;
    SceneMainField* field = GetSceneMainField();
    ASSERT_NE(field, nullptr);

    ASSERT_TRUE(game.Tap("FriendPanel_MainField"));
    const std::string slot = "Slot_FriendList_" + std::to_string(kScenarioFriend);
    // The friend list's reply first: the login's list already names the friend.
    ASSERT_TRUE(game.WaitUntil([&] {
        return state.friendListLoaded && field->FriendList().Panel() != nullptr &&
               field->FriendList().Panel()->GetChild(slot) != nullptr;
    }));
    // The last friend sits at the far end of the strip.
    ASSERT_TRUE(game.Drag(700, 560, 100, 560));
    ASSERT_TRUE(game.Drag(700, 560, 100, 560));
    ASSERT_TRUE(game.StepFrames(40));

    ASSERT_TRUE(game.Tap(slot));
    ASSERT_TRUE(game.WaitUntil([&] { return state.visiting; }));
    EXPECT_EQ(Actions(game.Server()->Log()).back(), "friend/visit");
    EXPECT_EQ(game.Server()->Log().back().Field("j"), R"({"a":20013})");
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading")) << "the field waits behind the visit screen";

    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown("Loading"); }));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(10));
    const TownObject* shown = state.GetCurrentTown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->accountNo, kScenarioFriend);
    EXPECT_EQ(shown->nickname, "露米");
    EXPECT_TRUE(field->IsFriendFieldMode());
    EXPECT_EQ(ResearchKeepers(*shown), 2);
    EXPECT_EQ(ResearchTrailTable::Get().GetDragonCount(104, 1), 2);
    game.SaveShot();
}

}  // namespace
