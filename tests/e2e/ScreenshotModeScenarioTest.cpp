// The field's screenshot view comes only after ten seconds in which the field alone was on show
// and untouched: time spent in another screen is not idle, so a player back from one keeps the HUD.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "App/Clock.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"

TEST(ScreenshotModeScenario, AScreenClosedAfterALongStayLeavesTheHudForTheWholeWait) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    const int64_t opened = GetTimeMs();
    ASSERT_TRUE(game.WaitUntil([&] { return GetTimeMs() >= opened + 12000; }, 1000));
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    const int64_t back = GetTimeMs();

    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal) << "12 s in the bag are not idle time on the field";
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGMain)) << "the HUD stays";
    EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGScreenShot));
    EXPECT_FALSE(game.SaveShot("ScreenshotModeScenario.BackFromTheBag").empty());
    ASSERT_TRUE(game.WaitUntil([&] { return GetTimeMs() >= back + 9500; }, 1000));
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal);

    // Left untouched on the field for ten seconds, the screenshot view comes as it always did.
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldScreenshot; }, 60));
    EXPECT_GE(GetTimeMs(), back + 10000);
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGScreenShot)) << "the share buttons take the HUD's place";
    EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGMain));
    ASSERT_TRUE(game.StepFrames(40));  // the HUD slides away before the view is shown
    EXPECT_EQ(field.Selection().Mode(), kFieldScreenshot);
    EXPECT_FALSE(game.SaveShot("ScreenshotModeScenario.ScreenshotView").empty());
}

// A player reading a menu the field opened is not idle: twelve seconds with a dragon's menu, a
// building's panel or a locked land's unlock balloon open leave the HUD in place, and the menu's
// buttons where they were.
TEST(ScreenshotModeScenario, AMenuTheFieldOpenedKeepsTheHud) {
    constexpr int32_t kIdleDragon = 13;
    constexpr int32_t kProducingMine = 5;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    struct Case {
        const char* what;
        std::function<bool()> open;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"a dragon's menu", [&] { return TapDragon(game, kIdleDragon); },
         [&] { return field.Selection().DragonNo() == kIdleDragon; }},
        {"a building's panel",
         [&] {
             const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kProducingMine);
             return mine != nullptr && TapObjectOnField(game, *mine) && game.StepFrames(2);
         },
         [&] {
             const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kProducingMine);
             return mine != nullptr && mine->GetChildElement("ObjectBalloon") != nullptr;
         }},
        {"a locked land's unlock balloon",
         [&] {
             UIPoint at;
             return LockedLandPointInView(at) && game.TapAt(at.x, at.y) && game.StepFrames(2);
         },
         [&] { return field.GetChild(SceneMainField::kUnlockTilePanelName) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.open());
        ASSERT_TRUE(c.shown());
        const int64_t opened = GetTimeMs();
        ASSERT_TRUE(game.WaitUntil([&] { return GetTimeMs() >= opened + 12000; }, 1000));
        EXPECT_EQ(field.Selection().Mode(), kFieldNormal) << "12 s reading a menu are not idle time";
        EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGScreenShot)) << "no share buttons in the HUD's place";
        EXPECT_TRUE(c.shown()) << "the menu is still there";
        field.CloseObjectMenus();
        ASSERT_TRUE(game.Drag(480, 300, 470, 300, 4));  // a touch: the idle time starts again
    }
}
