// A session that ends takes its questions along: a paid question on show when the server says the
// session has expired is gone before the notice, and its "yes" can no longer pay.
#include <gtest/gtest.h>

#include <memory>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"

namespace {
constexpr UIPoint kQuestionYes{365, 420};  // the centre of a two-button question's "yes"

bool AsksToUnlock(const PopupRequest* request) {
    return request != nullptr && request->buttons.size() == 2 && !request->buttons[0].command.empty();
}
bool SaysTheSessionExpired(const PopupRequest* request) {
    return request != nullptr && request->buttons.size() == 1 && request->buttons[0].command == "SessionExpireRelogin";
}
}  // namespace

TEST(SessionEndScenario, AnExpiredSessionDropsThePaidQuestionOnShow) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    SceneMainField& field = *GetSceneMainField();
    const ScenePopup& popup = *SceneManager::Get().GetScenePopup();

    // The player asks to open a land: the question of its price is on show.
    UIPoint land;
    ASSERT_TRUE(LockedLandPointInView(land));
    ASSERT_TRUE(game.TapAt(land.x, land.y));
    ASSERT_TRUE(game.WaitUntil([&] { return field.GetChild(SceneMainField::kUnlockTilePanelName) != nullptr; }, 10));
    ASSERT_TRUE(game.Tap("TileUnlockButton_MainField"));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    ASSERT_TRUE(AsksToUnlock(popup.Current()));

    // The game goes to the background and back; the server answers the resume: session expired.
    game.Server()->SetFault("mode=status&status=-9993");
    game.Suspend();
    game.Resume();
    ASSERT_TRUE(game.WaitUntil([&] { return SaysTheSessionExpired(popup.Current()); }));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(popup.PendingCount(), 1u) << "the question went; the notice alone is up";
    EXPECT_FALSE(game.SaveShot().empty());

    // The player taps where "yes" was, twice as a person does, then the notice logs in again.
    ASSERT_TRUE(game.TapAt(kQuestionYes.x, kQuestionYes.y));
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_TRUE(game.TapAt(kQuestionYes.x, kQuestionYes.y));
    if (game.FindWidget("Button_Popup_OK") != nullptr) {
        ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    }
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().GetSceneNameFromTop(0) != ScenePopup::kName; }));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(CountRequests(game, "tile_group/unlock"), 0);
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetInt("T", 2), before->GetInt("T", 2)) << "the stored gold";
}
