// The runner of the table: how a row is reached, tapped and checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/ScenePopup.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }
int64_t Gold() { return Own().gold; }
int64_t Cash() { return Own().cash; }

namespace {
bool ShopTabBuilt(int32_t tab) {
    const SceneShopCatalog& shop = SceneShopCatalog::Get();
    return shop.IsShown() && shop.startTab == tab && shop.GetTabPanel(tab) != nullptr;
}

}  // namespace

bool Idle() {
    const SceneManager& scenes = SceneManager::Get();
    return !scenes.IsOnStack("Loading") && !scenes.HasPendingCommands();
}

bool OpenShopTab(ScenarioDriver& game, int32_t tab) {
    if (!game.Tap("ShopPanel_MainField") || !game.WaitForScene("ShopCatalog")) return false;
    if (!game.WaitUntil([] { return SceneShopCatalog::Get().GetTabPanel(SceneShopCatalog::Get().startTab) != nullptr; },
                        120))
        return false;
    // The shop opens again on the tab it was left on.
    if (ShopTabBuilt(tab)) return true;
    const std::string button = "Tab_Layer_ShopCatalog_" + std::to_string(tab);
    return game.Tap(button) && game.WaitUntil([tab] { return ShopTabBuilt(tab); }, 60);
}

bool BackToField(ScenarioDriver& game) {
    for (int step = 0; step < 30; ++step) {
        if (!game.WaitUntil(Idle, 600)) return false;
        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
        // The field ignores touches for half a second after it opens again.
        if (top == "MainField") return game.StepFrames(40);
        bool tapped = false;
        // A quest's finish dialogue goes on by a tap anywhere.
        if (top == SceneNPCTalk::kSceneName) tapped = game.TapAt(480, 200);
        // A battle's result opens its boxes at a tap anywhere; its OK shows then.
        if (top == SceneMissionBattleResult::kSceneName && game.FindWidget("btn_ok") == nullptr)
            tapped = game.TapAt(480, 200);
        for (const char* button : {"Button_Popup_OK", "btn_ok", "OKButton_QuestReward", "ExitButton_ShopCatalog",
                                   "ExitButton_QuestList", "ExitButton_DragonList",
                                   // A question's "later", the wall, the gift box, the friend screen, the museum.
                                   "Button_Popup_1", "CloseButton_MessageWall", "btn_exit", "CloseButton_KakaoFriend",
                                   "ExitButton_MuseumList", "CloseButton_RubyGiftMessage", "CloseButton_RubyGiftList"}) {
            if (tapped) break;
            if (game.FindWidget(button) != nullptr) {
                tapped = game.Tap(button);
                break;
            }
        }
        // A box takes its OK only a moment after it opens.
        if (!game.StepFrames(10)) return false;
    }
    ADD_FAILURE() << "left on " << SceneManager::Get().GetSceneNameFromTop(0);
    return false;
}

void RunRow(ScenarioDriver& game, const Row& row, DoubleTap form) {
    SCOPED_TRACE(std::string(row.button) + " on " + row.screen);
    const auto sent = [&] { return row.sent ? row.sent() : CountRequests(game, row.request); };
    const int before = sent();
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
    // What the player reads once the answer has come: one shot per row and tap form.
    std::string shot = std::string("OnceMeansOnce.") +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name() + "." + row.request;
    std::replace(shot.begin(), shot.end(), '/', '_');
    EXPECT_FALSE(game.SaveShot(shot).empty());
    EXPECT_EQ(sent() - before, 1) << "two taps, one request";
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
    EXPECT_EQ(sent() - before, 1) << "nothing more after the answer";
}

void RunGroup(const RowGroup& group, DoubleTap form) {
    SCOPED_TRACE(group.name);
    ScenarioDriver game;
    ASSERT_TRUE(group.startUp(game));
    for (const Row& row : group.rows()) {
        RunRow(game, row, form);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

}  // namespace once_means_once
