// The item inventory as a player meets it: the sample town reached through the real launch and login
// against the local test server, the HUD's inventory button tapped through the production touch
// path, an energy pack used through the confirmation (tapped twice, used once) and a stored building
// resold (its OK tapped twice, sold once, paid unit price times count).
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TownNumbers.h"

namespace inventory_scenario {

std::vector<const ServerLogEntry*> Requests(const std::vector<ServerLogEntry>& log,
                                            const std::string& action) {
    std::vector<const ServerLogEntry*> found;
    for (const ServerLogEntry& entry : log) {
        if (entry.Action() == action) found.push_back(&entry);
    }
    return found;
}

int32_t Held(int32_t itemId) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const auto found = own->items.find(itemId);
    return found == own->items.end() ? 0 : found->second->count;
}

// The inventory's chest covers the HUD button that opened it, wherever the HUD has put that button.
void ExpectChestOnTheHudsButton(const SceneInventory& inventory) {
    const UIElement* hudButton =
        SceneManager::FindChildByName(GetSceneMainField(), "InventoryPanel_MainField", true);
    const UIElement* chest = inventory.GetChild("InventoryPanel_Inventory");
    ASSERT_NE(hudButton, nullptr);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetAbsolutePosition(), hudButton->GetAbsolutePosition());
}

// With the present inventory on (the server's own login) the HUD keeps its gift box and the chest
// keeps its own place, which is the HUD's full-row button: not over the level panel.
TEST(InventoryScenario, WithTheGiftBoxOnTheChestStillCoversTheHudsButton) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const UIElement* giftBox =
        SceneManager::FindChildByName(GetSceneMainField(), "GiftboxPanel_MainField", true);
    ASSERT_TRUE(giftBox != nullptr && giftBox->IsRender()) << "the HUD shows its gift box";
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.InventoryWithGiftBox").empty());
    ExpectChestOnTheHudsButton(*GetSceneInventory());
}

TEST(InventoryScenario, AnEnergyPackIsUsedOnceAndAStoredBuildingIsResoldAtUnitTimesCount) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    // The sample login as it stands keeps the present inventory off (the server's own login turns it on).
    game.Server()->QueueReply("auth", "login",
                              ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json")));
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.Inventory").empty());
    SceneInventory& inventory = *GetSceneInventory();
    // Without the present inventory the chest stands where the HUD's button was tapped, although
    // that button lives inside a HUD sub-panel.
    ExpectChestOnTheHudsButton(inventory);
    TownObject& own = *GameStateManager::Get().GetMyTown();

    // The energy pack: asked first, then used through the server.
    const int32_t packs = Held(3001);
    ASSERT_TRUE(game.Tap(InventoryCellName(3001)));
    ASSERT_TRUE(game.WaitForScene("InventoryPopup"));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.UseConfirmation").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "btn_yes"));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    const ScenePopup* popup = SceneManager::Get().GetScenePopup();
    ASSERT_NE(popup->Current(), nullptr);
    EXPECT_EQ(popup->Current()->message, FormatText(GetText("ServerMessageHandlerInventory.0001"), 30));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.EnergyMessage").empty());
    const std::vector<ServerLogEntry> afterUse = game.Server()->Log();
    const std::vector<const ServerLogEntry*> uses = Requests(afterUse, "inven/use");
    ASSERT_EQ(uses.size(), 1u) << "two taps, one use";
    EXPECT_NE(uses[0]->Field("j").find(R"("i":3001)"), std::string::npos) << uses[0]->Field("j");
    EXPECT_EQ(own.energy, 50) << "the reply's status array";
    EXPECT_EQ(Held(3001), packs - 1);
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));

    // The stored gold mines: sell mode, the offer with all three pieces, OK tapped twice.
    const int32_t gold = own.gold;
    ASSERT_TRUE(game.Tap("btn_sell_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return inventory.sellMode == 1; }, 10));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.SellMode").empty());
    ASSERT_TRUE(game.Tap(InventoryCellName(1002)));
    ASSERT_TRUE(game.WaitForScene("InventoryResellPopup"));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.ResaleOffer").empty());
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    ASSERT_TRUE(game.WaitForScene("InventoryResellCompletePopup"));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.ResaleResult").empty());
    const std::vector<ServerLogEntry> afterSale = game.Server()->Log();
    const std::vector<const ServerLogEntry*> sales = Requests(afterSale, "inven/sell");
    ASSERT_EQ(sales.size(), 1u) << "two taps, one sale";
    const std::string body = sales[0]->Field("j");
    EXPECT_NE(body.find(R"("i":1002)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("c":3)"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("a":240)"), std::string::npos) << "80 a piece: " << body;
    EXPECT_EQ(own.gold, gold + 240) << "paid by the server at its own price";
    EXPECT_EQ(Held(1002), 0);
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    EXPECT_EQ(InventoryCellName(1002), "") << "the grid was rebuilt without it";
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

TEST(InventoryScenario, AStoredBuildingIsTakenOutAndSetDownOnTheFieldOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    const int32_t mines = Held(1002);
    ASSERT_TRUE(game.Tap(InventoryCellName(1002)));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    EXPECT_EQ(field.Placement().Order().kind, 3);
    EXPECT_EQ(field.Placement().Order().masterObjectId, 1002);
    // The field ignores touches for half a second after it opens.
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("InventoryScenario.PlacingStoredBuilding").empty());
    const std::set<int32_t> held = FieldObjectNumbers();
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    // The server numbers the mine: one the town did not hold before.
    int32_t placed = -1;
    ASSERT_TRUE(game.WaitUntil([&] { return (placed = NewNumber(held, FieldObjectNumbers())) > 0; }));
    ASSERT_TRUE(game.StepFrames(10));
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const std::vector<const ServerLogEntry*> places = Requests(log, "inven/place");
    ASSERT_EQ(places.size(), 1u) << "two taps, one placing";
    EXPECT_NE(places[0]->Field("j").find(R"("i":1002)"), std::string::npos) << places[0]->Field("j");
    EXPECT_EQ(Held(1002), mines - 1);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->GetFieldObjectData(placed)->masterObjectId, 1002);
    EXPECT_NE(field.Objects().FindObjectByRecordNo(placed), nullptr) << "the mine stands";
    EXPECT_FALSE(game.SaveShot("InventoryScenario.StoredBuildingStands").empty());
}

}  // namespace inventory_scenario
