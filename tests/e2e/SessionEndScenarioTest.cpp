// A session that ends takes its questions along: a paid question on show when the server says the
// session has expired, or that the player logged out, is gone, and its "yes" can no longer pay.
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
// Whether the popup holds, shown or waiting, a question of the ended session: a box whose button
// answers a scene with anything but the notice's own logging in again.
bool HoldsAQuestion(const ScenePopup& popup) {
    for (const PopupRequest& request : popup.Pending())
        for (const PopupButton& button : request.buttons)
            if (!button.command.empty() && button.command != "SessionExpireRelogin") return true;
    return false;
}

struct Ending {
    const char* what;
    const char* resumeReply;  // the fault the server answers the resume with
    const char* shot;
};
}  // namespace

// A paid question is on show when the server ends the session (its answer to the resume after the
// game was in the background): the question goes before anything tells the player, and a double
// tap where its "yes" was pays nothing.
TEST(SessionEndScenario, AnEndedSessionDropsThePaidQuestionOnShow) {
    const Ending endings[] = {
        {"the session expired", "mode=status&status=-9993", "SessionEndScenario.Expired"},
        {"logged out on the platform", "mode=status&status=-9992", "SessionEndScenario.LoggedOut"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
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
        ASSERT_TRUE(game.WaitUntil(
            [&] { return field.GetChild(SceneMainField::kUnlockTilePanelName) != nullptr; }, 10));
        ASSERT_TRUE(game.Tap("TileUnlockButton_MainField"));
        ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
        ASSERT_TRUE(AsksToUnlock(popup.Current()));

        game.Server()->SetFault(ending.resumeReply);
        game.Suspend();
        game.Resume();
        ASSERT_TRUE(game.WaitUntil([&] { return !HoldsAQuestion(popup); }));
        ASSERT_TRUE(game.StepFrames(2));
        EXPECT_FALSE(HoldsAQuestion(popup));
        EXPECT_FALSE(game.SaveShot(ending.shot).empty());

        // The player taps where "yes" was, twice as a person does, then answers what is left.
        ASSERT_TRUE(game.TapAt(kQuestionYes.x, kQuestionYes.y));
        ASSERT_TRUE(game.StepFrames(3));
        ASSERT_TRUE(game.TapAt(kQuestionYes.x, kQuestionYes.y));
        if (game.FindWidget("Button_Popup_OK") != nullptr) {
            ASSERT_TRUE(game.Tap("Button_Popup_OK"));
        }
        ASSERT_TRUE(game.StepFrames(30));
        EXPECT_EQ(CountRequests(game, "tile_group/unlock"), 0);
        const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetInt("T", 2), before->GetInt("T", 2)) << "the stored gold";
    }
}
