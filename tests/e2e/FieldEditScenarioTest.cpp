// Town edit as a player reaches it: the HUD's edit button ("EditPanel_MainField") on the sample town, a tap
// on a building picks it up and hangs its edit panel over it.
#include <gtest/gtest.h>

#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"

namespace {

TEST(FieldEditScenario, TheEditButtonThenATapOnABuildingShowsItsEditPanel) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachTownEdit(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.StepFrames(2));

    // The sample town's gold mine (record 4).
    const RanchOnTileObjectInstance* mine = field.objects.FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(*mine, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitUntil([&] { return mine->HasChildElement(SceneMainField::kEditPanelName); }, 10));
    EXPECT_EQ(field.selectedObjectId, mine->id);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_FALSE(game.SaveShot().empty());

    const UIElement* panel = mine->GetChildElement(SceneMainField::kEditPanelName);
    ASSERT_NE(panel, nullptr);
    for (const char* button : {"RotateButton_EditScene", "SellButton_EditScene", "CancelMoveButton_EditScene",
                               "ConfirmButton_EditScene"}) {
        SCOPED_TRACE(button);
        EXPECT_NE(SceneManager::FindChildByName(panel, button, true), nullptr);
    }
    // Standing where it stands, the building may be set down: the confirm button shows.
    const UIElement* confirm = SceneManager::FindChildByName(panel, "ConfirmButton_EditScene", true);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->IsRender());
}

}  // namespace
