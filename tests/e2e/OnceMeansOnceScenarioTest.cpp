// Every paid or once-only button, reached from the town field as a player reaches it, tapped twice
// in each of the ways two taps reach the game within one frame (a double tap read by a slow frame,
// a two-finger tap): exactly one request reaches the server, the player is charged once, and one
// answer is shown. Where the button can be reached again while its first request is still out (a
// slow reply), the row taps again then too. The rows share one logged-in start-up per tap form
// and leave the game on the field for the next row.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/ScenePopup.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"

namespace once_means_once {

using DoubleTap = ScenarioDriver::DoubleTap;

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }
int64_t Gold() { return Own().gold; }
int64_t Cash() { return Own().cash; }

struct Row {
    const char* button;
    const char* screen;
    const char* request;
    // From the town field to the moment the button is on screen.
    std::function<bool(ScenarioDriver&)> reach;
    // The double tap in the given form.
    std::function<bool(ScenarioDriver&, DoubleTap)> tapTwice;
    // The action's answer has come (its reply handled, the screen it leads to on top).
    std::function<bool()> answered;
    // What the action charges, and how much once; none for a free once-only action.
    std::function<int64_t()> balance;
    int64_t charge = 0;
    // A text widget showing the price when the button is reached, which then is the charge.
    const char* shownPrice = nullptr;
    // The button can be reached while its request is out: the reply is slowed, and the double tap
    // comes again a few frames after the first.
    bool againWhileOut = false;
};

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
    rows.push_back({"ConfirmButton_EditScene (building 2004)", "MainField (placement)", "shop/buynplace",
                    [](ScenarioDriver& game) {
                        if (!OpenShopTab(game, 1) || !game.Tap("BuyButton_ShopCatalog_2004")) return false;
                        if (!game.WaitForScene("MainField")) return false;
                        SceneMainField& field = *GetSceneMainField();
                        // The field ignores touches for half a second after it opens.
                        return game.WaitUntil([&] { return field.fieldMode == kFieldMoveOne; }, 30) &&
                               game.StepFrames(40);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapPlacementConfirmTwice(game, form); },
                    [] { return Idle() && GetSceneMainField()->fieldMode != kFieldMoveOne; }, Gold,
                    GameStateManager::Get().GetShopItemPrice(2004)});
    rows.push_back({"CashFinishPanel_QuestList", "QuestList", "quest/unlock",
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
    rows.push_back({"ExpandDragonInven, then Button_Popup_0", "DragonList (inventory tab)", "dragon/add_dragoninven",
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
    return rows;
}

void RunRow(ScenarioDriver& game, const Row& row, DoubleTap form) {
    SCOPED_TRACE(std::string(row.button) + " on " + row.screen);
    const int before = CountRequests(game, row.request);
    ASSERT_TRUE(row.reach(game));
    const int64_t balance = row.balance ? row.balance() : 0;
    int64_t charge = row.charge;
    if (row.shownPrice != nullptr) {
        const UIElement* price = game.FindWidget(row.shownPrice);
        ASSERT_NE(price, nullptr);
        charge = std::stoll(price->GetText());
    }
    if (row.againWhileOut) game.Server()->SetFault("mode=delay&delay_ms=1500");
    ASSERT_TRUE(row.tapTwice(game, form));
    if (row.againWhileOut) {
        ASSERT_TRUE(game.StepFrames(3));
        // Whatever covers the button by now takes these taps; they must not send again.
        row.tapTwice(game, form);
    }
    ASSERT_TRUE(game.WaitUntil(row.answered, 900)) << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(CountRequests(game, row.request) - before, 1) << "two taps, one request";
    if (row.balance && row.shownPrice == nullptr) {
        EXPECT_EQ(balance - row.balance(), charge) << "one charge";
    } else if (row.balance) {
        // The server charges by its own clock, at most the price shown.
        EXPECT_GT(balance - row.balance(), 0) << "charged";
        EXPECT_LE(balance - row.balance(), charge) << "one charge";
    }
    const ScenePopup* popup = SceneManager::Get().GetScenePopup();
    EXPECT_LE(popup->PendingCount(), 1u) << "one answer";
    ASSERT_TRUE(BackToField(game));
    // Nothing went out afterwards either (a second question answered late, a queued request).
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(CountRequests(game, row.request) - before, 1) << "nothing more after the answer";
}

void RunTable(DoubleTap form) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    for (const Row& row : Rows()) {
        RunRow(game, row, form);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(OnceMeansOnceScenario, EveryPaidButtonActsOnceForADoubleTapReadInOneFrame) { RunTable(DoubleTap::OneFrame); }

TEST(OnceMeansOnceScenario, EveryPaidButtonActsOnceForATwoFingerTap) { RunTable(DoubleTap::TwoFingers); }

}  // namespace once_means_once
