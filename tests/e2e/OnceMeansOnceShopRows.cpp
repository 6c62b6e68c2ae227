// The table's rows on the sample login: the shop's purchases, a placement, a quest's paid finish,
// a dragon slot, and a gold pack refused beside the gold cap.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceTable.h"

namespace once_means_once {

namespace {
std::vector<Row> Rows() {
    std::vector<Row> rows;
    rows.push_back({"BuyButton_ShopCatalog_2011 (no confirmation)", "ShopCatalog", "shop/buynuse",
                    [](ScenarioDriver& game) { return OpenShopTab(game, 5); },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "BuyButton_ShopCatalog_2011", form);
                    },
                    Idle, Cash, 10, nullptr, true});
    // The confirmation's yes twice: the box closes at the first, the second buys nothing.
    rows.push_back({"Button_Popup_0 of BuyButton_ShopCatalog_2006", "ShopCatalog", "shop/buynuse",
                    [](ScenarioDriver& game) {
                        return OpenShopTab(game, 5) && game.Tap("BuyButton_ShopCatalog_2006") &&
                               game.WaitForScene("Popup", 60);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    Idle, Cash, 5});
    // A dragon item's "yes" twice: the first opens the dragon choice, whose buy button lies under
    // the yes; the second must not buy the item for a dragon the player never saw.
    rows.push_back(
        {"Button_Popup_0 of BuyButton_ShopCatalog_2016 (ShopDragonSelect's buy opening under it)",
         "ShopCatalog",
         "shop/buynuse",
         [](ScenarioDriver& game) {
             return OpenShopTab(game, 5) && DragShopItemOnScreen(game, 2016) &&
                    game.Tap("BuyButton_ShopCatalog_2016") && game.WaitForScene("Popup", 60);
         },
         [](ScenarioDriver& game, DoubleTap form) {
             EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
             return TapWidgetTwice(game, "Button_Popup_0", form);
         },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneShopDragonSelect::kName; },
         Cash,
         0,
         nullptr,
         false,
         nullptr,
         {},
         0});
    rows.push_back({"ConfirmButton_EditScene (building 2004)", "MainField (placement)", "shop/buynplace",
                    [](ScenarioDriver& game) {
                        if (!OpenShopTab(game, 1) || !game.Tap("BuyButton_ShopCatalog_2004")) return false;
                        if (!game.WaitForScene("MainField")) return false;
                        SceneMainField& field = *GetSceneMainField();
                        // The field ignores touches for half a second after it opens.
                        return game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; },
                                              30) &&
                               game.StepFrames(40);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapPlacementConfirmTwice(game, form); },
                    [] { return Idle() && GetSceneMainField()->Selection().Mode() != kFieldMoveOne; }, Gold,
                    GameStateManager::Get().GetShopItemPrice(2004)});
    rows.push_back(
        {"CashFinishPanel_QuestList", "QuestList", "quest/unlock",
         [](ScenarioDriver& game) {
             // Quest 4002 was never told here, so paging stays in the list.
             RemoveUserSettingIndexed("quest", 4002);
             if (!game.Tap("QuestPanel_MainField") || !game.WaitForScene(SceneQuestList::kSceneName))
                 return false;
             if (!game.StepFrames(10) || !game.Tap("NextPanel_QuestList")) return false;
             return game.WaitUntil([&] { return game.FindWidget("CashFinishPanel_QuestList") != nullptr; });
         },
         [](ScenarioDriver& game, DoubleTap form) {
             return TapWidgetTwice(game, "CashFinishPanel_QuestList", form);
         },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneNPCTalk::kSceneName; },
         Cash, 0, "unlock_cost", true});
    // The slot's question asked twice is asked once; its yes twice buys one slot.
    rows.push_back(
        {"ExpandDragonInven, then Button_Popup_0", "DragonList (inventory tab)", "dragon/add_dragoninven",
         [](ScenarioDriver& game) {
             if (!game.Tap("DragonListPanel_MainField") || !game.WaitForScene(SceneDragonList::kSceneName))
                 return false;
             if (!game.Tap("InvenDragonListTab")) return false;
             return game.WaitUntil([] { return SceneDragonList::Find()->CurrentTab() == 1; }, 10) &&
                    game.StepFrames(2);
         },
         [](ScenarioDriver& game, DoubleTap form) {
             if (!TapWidgetTwice(game, "ExpandDragonInven", form) || !game.WaitForScene("Popup", 60))
                 return false;
             EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
             return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
         },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneDragonList::kSceneName; },
         // Slots counted down, so the one slot bought is a charge of one. The rubies are
         // not compared here: the quest row's replies are the server's fixed ones and
         // leave the shown rubies apart from the server's until this reply.
         [] { return -static_cast<int64_t>(Own().dragonInventoryCount); }, 1});
    // Last, as it leaves the purse full: 一袋金币 beside the gold cap is refused at its button, before
    // its question, and nothing is asked, sent or charged, however it is tapped.
    rows.push_back({"BuyButton_ShopCatalog_2009 beside the gold cap",
                    "ShopCatalog",
                    "shop/buynuse",
                    [](ScenarioDriver& game) {
                        Own().gold = kMaxGold - 1;
                        return OpenShopTab(game, 6) && DragShopItemOnScreen(game, 2009) &&
                               game.StepFrames(10);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "BuyButton_ShopCatalog_2009", form);
                    },
                    [] {
                        const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
                        return shown != nullptr && shown->message == GetText("SceneShopCatalog.0017") &&
                               SceneManager::Get().GetScenePopup()->PendingCount() == 1;
                    },
                    Cash,
                    0,
                    nullptr,
                    false,
                    nullptr,
                    {},
                    0,
                    "shop_buynuse_gold_pack_beside_the_gold_cap"});
    return rows;
}
}  // namespace

RowGroup ShopAndQuestGroup() { return {"ShopAndQuests", ReachFieldReadyForTouches, Rows}; }

}  // namespace once_means_once
