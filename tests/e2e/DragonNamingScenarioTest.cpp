// Lairs and the naming screen as a player meets them: the sample town reached through the real
// launch and login against the local test server; a tap on the lair building asks for the lair
// list and fills the hatchery; a dragon bought in the shop is named on the naming screen, set down
// and paid once; the first dragon is renamed after the field's answer to a refused name. Done and
// the placement's confirmation are tapped twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"
#include "support/TownNumbers.h"

namespace {

// Reads the heading from the "title" element under the naming background, which tells the tests in
// which mode the screen opened. A missing background or title gives "(none)", so the comparison
// fails with a readable value instead of following a null pointer.
std::string NamingTitle(ScenarioDriver& game) {
    const UIElement* background = game.FindWidget("Background_DragonNewName");
    const UIElement* title = background ? SceneManager::FindChildByName(background, "title", true) : nullptr;
    return title ? title->GetText() : std::string("(none)");
}

// Looks the town up again at each call, so polling lambdas see the current state. The pointer is
// dereferenced unchecked: call it only once ReachFieldReadyForTouches has succeeded.
TownObject& MyTownInGame() { return *GameStateManager::Get().GetMyTown(); }

TEST(DragonNamingScenario, ATapOnTheLairBuildingAsksForTheLairListAndFillsTheHatchery) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    // The building is found through the field's landmark id, so the test depends on no record
    // number or screen position.
    const RanchOnTileObjectInstance* lair = field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    ASSERT_NE(lair, nullptr);
    ASSERT_TRUE(TapObjectOnField(game, *lair));
    // The wait is on the game's own list rather than on the request, so it ends only when the
    // reply has been applied. On a timeout the message lists the requests that did go out.
    ASSERT_TRUE(game.WaitUntil([] { return MyTownInGame().lairNoList.size() == 2; }, 120))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_EQ(CountRequests(game, "lair/list"), 1);
    // The log is kept in a local because LastRequest returns a pointer to one of its entries,
    // which is read further down.
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* asked = LastRequest(log, "lair/list");
    ASSERT_NE(asked, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(asked->Field("j")));
    EXPECT_EQ(body.GetInt("p"), 1);
    EXPECT_EQ(body.GetString("c"), "all");
    // The hatchery's pages must be the same lair numbers, in the same order, as the town's list,
    // with lair 301 as the current one.
    EXPECT_EQ(SceneMatingResult::Get().pageList, MyTownInGame().lairNoList);
    EXPECT_EQ(SceneMatingResult::Get().GetCurrentLairNo(), 301);
    // This is a separate wait because the filled list alone does not prove that the loading scene
    // has left the stack.
    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsOnStack("Loading"); }, 60))
        << "the list's reply ends the wait";
    EXPECT_FALSE(game.SaveShot().empty());
}

TEST(DragonNamingScenario, ADragonBoughtInTheShopIsNamedSetDownAndPaidOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    // Reaching the scene is not enough: the buy button is tapped only once the start tab is 0 and
    // that tab's panel exists.
    ASSERT_TRUE(game.WaitUntil(
        [] {
            return SceneShopCatalog::Get().startTab == 0 && SceneShopCatalog::Get().GetTabPanel(0) != nullptr;
        },
        120));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2002"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonNewName::kSceneName));
    EXPECT_EQ(NamingTitle(game), GetText("SceneDragonNewName.0002"));
    const UIElement* backdrop = game.FindWidget("Background_BackScreen");
    ASSERT_NE(backdrop, nullptr) << "the shop lies dimmed under the screen";
    EXPECT_GE(backdrop->GetSize().width, 960);
    EXPECT_GT(backdrop->GetColor().a, 0);
    EXPECT_EQ(TextInputBridge::Get().Text(TextField::DragonNewName), "小蓝龙") << "the row's name, prefilled";
    // Typing adds to the prefilled name instead of replacing it: "小蓝龙" followed by "Pip" gives
    // "小蓝龙Pip", the name expected in the order, the request and the town.
    ASSERT_TRUE(game.TypeText("Pip"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(game.FindWidget("txt_input_DragonNewName")->GetText(), "小蓝龙Pip");
    EXPECT_FALSE(game.SaveShot("DragonNamingScenario.ShopDragonNaming").empty());

    // Done only hands the purchase over to the field's placement. The second tap must neither
    // disturb that nor send anything, which the checks on the order and the request count below
    // confirm.
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    // The order carries the purchase between the two screens: shop id 2002 from the tapped button
    // and the typed name, both compared again in the request's "s" and "n".
    EXPECT_EQ(field.Placement().Order().kind, 2);
    EXPECT_EQ(field.Placement().Order().shopId, 2002);
    EXPECT_EQ(field.Placement().Order().name, "小蓝龙Pip");
    EXPECT_EQ(CountRequests(game, "shop/buynplace_dragon"), 0) << "sent once the dragon is set down";
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("DragonNamingScenario.ShopDragonPlacing").empty());
    // Gold and dragon numbers are taken before the confirmation, since both serve as the baseline
    // for what the purchase changes.
    const int32_t gold = MyTownInGame().gold;
    const std::set<int32_t> held = DragonNumbers();
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    // The server numbers the dragon: one the town did not hold before, with the name it was given.
    int32_t bought = -1;
    // The lambda stores its result in bought by reference, so the number found is still there
    // after the wait. Values of zero or below keep it polling.
    ASSERT_TRUE(game.WaitUntil([&] { return (bought = NewNumber(held, DragonNumbers())) > 0; }))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_EQ(MyTownInGame().GetDragonData(bought)->name, "小蓝龙Pip");
    // The extra frames give the second confirmation tap time to produce a request of its own
    // before the requests are counted.
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "shop/buynplace_dragon"), 1);
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* placed = LastRequest(log, "shop/buynplace_dragon");
    ASSERT_NE(placed, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(placed->Field("j")));
    EXPECT_EQ(body.GetInt("s"), 2002);
    EXPECT_EQ(body.GetString("n"), "小蓝龙Pip");
    // The price is 3000, so a purchase charged twice would leave the gold 6000 lower and fail
    // here.
    EXPECT_EQ(MyTownInGame().gold, gold - 3000);
    EXPECT_FALSE(game.SaveShot("DragonNamingScenario.ShopDragonStands").empty());
}

TEST(DragonNamingScenario, TheFirstDragonIsRenamedAfterTheFieldsAnswerToARefusedName) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The popup with which the server's refusal of a name is answered to the town field.
    SceneManager::Get().ShowBox({.message = GetText("SceneManager.0002"),
                                 .buttons = {{.text = GetText("SceneManager.0002"),
                                              .target = SceneMainField::kSceneName,
                                              .command = "NewNameFirstError"}}});
    ASSERT_TRUE(game.WaitForScene("Popup"));
    // The test raises the popup itself, so no refused request is needed. OK passes the button's
    // command to the town field, and the field opens the naming screen.
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonNewName::kSceneName));
    // The title differs from the shop's "SceneDragonNewName.0002", which shows that the screen
    // opened for renaming and not for a purchase.
    EXPECT_EQ(NamingTitle(game), GetText("SceneDragonNewName.0004"));
    EXPECT_EQ(game.FindWidget("Background_BackScreen"), nullptr) << "no backdrop in this mode";
    EXPECT_TRUE(TextInputBridge::Get().Text(TextField::DragonNewName).empty());
    ASSERT_TRUE(game.TypeText("N"));
    ASSERT_TRUE(game.Tap("DoneButton_DragonNewName"));
    // A few frames pass first, so that a screen about to close on the short name would have done
    // so before the check.
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneDragonNewName::kSceneName)
        << "one letter is too short: the screen waits";
    // The refused Done must leave the typed letter in place: "N" plus "ova" gives the "Nova"
    // expected in the request.
    ASSERT_TRUE(game.TypeText("ova"));
    EXPECT_FALSE(game.SaveShot("DragonNamingScenario.FirstDragonNaming").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_DragonNewName"));
    // The condition is at least one, not exactly one, so a double send also ends the wait and is
    // then reported by the exact count after twenty more frames.
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "dragon/editname") >= 1; }, 120));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(CountRequests(game, "dragon/editname"), 1) << "Done tapped twice sends once";
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, "dragon/editname");
    ASSERT_NE(sent, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(sent->Field("j")));
    // The rename request names its dragon by number in "n" and carries the new name in "m".
    EXPECT_EQ(body.GetInt("n"), 11) << "the lowest dragon number of the town";
    EXPECT_EQ(body.GetString("m"), "Nova");
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonNewName::kSceneName));
    EXPECT_FALSE(game.SaveShot().empty());
}

}  // namespace
