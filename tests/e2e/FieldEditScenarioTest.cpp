// Town edit as a player reaches it: the HUD's edit button ("EditPanel_MainField") on the sample town, a tap
// on a building picks it up and hangs its edit panel over it; a building still producing is not sold.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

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

// The sample's second gold mine (record 5) produces until long after now: its sale, confirmed twice,
// is refused with the server's reason, and the mine stands on in the town and in the store.
TEST(FieldEditScenario, ABuildingStillProducingIsNotSoldAndStaysInTheTown) {
    constexpr int32_t kProducingMine = 5;
    ScenarioDriver game;
    ASSERT_TRUE(ReachTownEdit(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.StepFrames(2));
    const RanchOnTileObjectInstance* mine = field.objects.FindObjectByRecordNo(kProducingMine);
    ASSERT_NE(mine, nullptr);
    const TownObject& town = *GameStateManager::Get().GetMyTown();
    const int32_t gold = town.gold;
    UIPoint at;
    ASSERT_TRUE(TapPointOn(*mine, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitUntil([&] { return mine->HasChildElement(SceneMainField::kEditPanelName); }, 10));
    ASSERT_TRUE(TapEditPanelButton(game, *mine, "SellButton_EditScene", 1));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().GetSceneNameFromTop(0) == "Popup"; }, 10));
    ASSERT_TRUE(game.StepFrames(10));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil(
        [] {
            const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
            return SceneManager::Get().GetSceneNameFromTop(0) == "Popup" && shown != nullptr &&
                   shown->message == "这件物品正在生产，暂时不能出售。";
        },
        200));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_FALSE(game.SaveShot("FieldEditScenario.ProducingNotSold").empty());
    EXPECT_EQ(CountRequests(game, "shop/sell"), 1) << "one sale asked";
    EXPECT_NE(town.GetFieldObjectData(kProducingMine), nullptr);
    EXPECT_EQ(town.gold, gold);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(FieldObject(*stored, kProducingMine), nullptr) << "the store keeps the mine";
    EXPECT_EQ(Gold(*stored), gold);
}

}  // namespace
