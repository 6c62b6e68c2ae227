// A purchase whose reply is lost, as a player meets it on a slow server: the gold key's reply comes
// later than the game waits, the player is offered Retry and taps it (twice, in every form). The
// purchase is never sent again: Retry logs in again, and the town the store keeps shows what the key
// gave, the gold box's reward in the popup that shows it when the reply comes, over the field the
// relogin goes back to. The store took the key's rubies and the box once. A mine's paid finish whose
// reply is cut drops the gold the store booked at the mine, once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"

namespace lost_reply_retry {
constexpr int32_t kItemsTab = 3;
constexpr int32_t kGoldKeyRow = 2021;  // the items tab's gold key, 10 rubies
constexpr int32_t kGoldKeyPrice = 10;
constexpr int32_t kGoldKey = 3004, kGoldBox = 3007, kEnergyPack = 3001;
constexpr int kGameWaitSeconds = 2;    // how long the game waits for a reply here
constexpr int kReplyLateMs = 4000;     // how late the server sends the key's reply
constexpr int32_t kProducingMine = 5;  // a gold mine of the sample town, still producing

// The command of the popup on show, "" without one.
std::string ShownCommand() {
    const ScenePopup* popup = SceneManager::Get().GetScenePopup();
    const PopupRequest* shown = popup != nullptr ? popup->Current() : nullptr;
    return shown != nullptr && !shown->buttons.empty() ? shown->buttons[0].command : std::string();
}

class LostReplyRetryScenario : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(LostReplyRetryScenario, AKeyWhoseReplyWasLostShowsTheBoxsRewardAfterRetryAndIsChargedOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenShopTab(game, kItemsTab));
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t boxes = HeldItem(*own, kGoldBox), keys = HeldItem(*own, kGoldKey);
    const int32_t packs = HeldItem(*own, kEnergyPack), cash = own->cash, gold = own->gold;
    ASSERT_GE(boxes, 1) << "the sample bag holds a gold box";
    // The box pays its first row, an energy pack.
    game.Server()->PlanDraws("0");
    NetworkUnit::Get().SetTimeoutSeconds(kGameWaitSeconds);
    game.Server()->SetFault("mode=delay&path=shop/buynuse&delay_ms=" + std::to_string(kReplyLateMs));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_" + std::to_string(kGoldKeyRow)));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_EQ(ShownCommand(), "PurchaseConfirm_" + std::to_string(kGoldKeyRow));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));

    // The reply is later than the game waits: Retry is offered, and nothing of the purchase is shown
    // yet, although the store has made it.
    ASSERT_TRUE(game.WaitUntil([] { return ShownCommand().starts_with("NetworkRetry"); }, 600));
    NetworkUnit::Get().SetTimeoutSeconds(NetworkUnit::kTimeoutSeconds);
    EXPECT_EQ(own->cash, cash);
    EXPECT_EQ(HeldItem(*own, kGoldBox), boxes);
    const std::unique_ptr<PropertyTree> made = StoredOwnTown(game);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetInt("T", 3), cash - kGoldKeyPrice) << "the store made the purchase";
    EXPECT_FALSE(game.SaveShot("LostReplyRetryScenario.RetryOffered").empty());

    // Retry logs in again and goes back to the field; the box's reward is shown over it, the count
    // the store gave.
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_OK", GetParam()));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 600));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "TreasureCompletePopup");
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(1), "MainField");
    ASSERT_EQ(RewardItemList::Get().Size(), 1) << "the energy pack alone: a price paid is no reward";
    EXPECT_EQ(RewardItemList::Get().Get(0)->id, kEnergyPack);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 1);
    EXPECT_NE(game.FindWidget("pnl_item_0"), nullptr);
    EXPECT_EQ(game.FindWidget("pnl_item_1"), nullptr);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_FALSE(game.SaveShot().empty());

    // The purchase went once; Retry asked for the town once, whatever the taps.
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 1);
    EXPECT_EQ(CountRequests(game, "auth/relogin"), 1);
    own = GameStateManager::Get().GetMyTown();  // the relogin made the town anew
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->cash, cash - kGoldKeyPrice) << "charged once";
    EXPECT_EQ(own->gold, gold);
    EXPECT_EQ(HeldItem(*own, kGoldBox), boxes - 1) << "the box the key opened";
    EXPECT_EQ(HeldItem(*own, kGoldKey), keys) << "the key bought is used at once";
    EXPECT_EQ(HeldItem(*own, kEnergyPack), packs + 1) << "given once";
    ExpectStoreHoldsWhatTheScreenShows(game, {kEnergyPack, kGoldKey, kGoldBox});

    // The reward taken, the field is back and takes touches; nothing is shown again.
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitUntil([] { return TopIs("MainField"); }, 120));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_FALSE(SceneManager::Get().IsOnStack("TreasureCompletePopup"));
    EXPECT_FALSE(game.SaveShot("LostReplyRetryScenario.BackOnTheField").empty());
}

// The figures the gold drop on the field shows once it has landed, "" before.
std::string GoldDropText() {
    std::string shown;
    for (const auto& [name, drop] : TownRewardManager::Get().Objects()) {
        const UIElement* count = drop->CountWidget();
        if (drop->Kind() != OBJECT_KIND_CURRENCY || drop->Id() != CURRENCY_GOLD || count == nullptr) continue;
        for (const ShownText& text : ShownTexts(*count)) shown += text.text;
    }
    return shown;
}

TEST_P(LostReplyRetryScenario, APaidFinishWhoseReplyWasCutDropsItsGoldAtTheMineAfterRetry) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t cash = own->cash, gold = own->gold;
    ASSERT_TRUE(ShowBalloonButton(game, kProducingMine, "ObjectBalloon", "HarvestUnlock_UtilityUI"));
    const RanchOnTileObjectInstance* mine =
        GetSceneMainField()->Objects().FindObjectByRecordNo(kProducingMine);
    int x = 0, y = 0;
    ASSERT_TRUE(mine != nullptr &&
                ObjectPanelButtonPoint(*mine, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y));
    ASSERT_TRUE(game.TapAt(x, y));
    ASSERT_TRUE(game.WaitForScene("Popup", 30));
    ASSERT_TRUE(MatchServerClock(game));
    // The server books the finish, then ends the connection before its reply.
    game.Server()->SetFault("mode=close&path=field/harvest_unlock");
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([] { return ShownCommand().starts_with("NetworkRetry"); }, 600));
    EXPECT_EQ(own->gold, gold) << "nothing of the finish is shown yet";
    const std::unique_ptr<PropertyTree> made = StoredOwnTown(game);
    ASSERT_NE(made, nullptr);
    const int32_t paid = cash - made->GetInt("T", 3), gained = made->GetInt("T", 2) - gold;
    ASSERT_GT(paid, 0) << "the store charged the finish";
    ASSERT_GT(gained, 0) << "and booked the mine's gold";

    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_OK", GetParam()));
    ASSERT_TRUE(game.WaitUntil([] { return !GoldDropText().empty(); }, 600));
    EXPECT_EQ(GoldDropText().find("+" + std::to_string(gained)), 0u)
        << GoldDropText() << ": what the store booked, dropped at the mine";
    EXPECT_FALSE(game.SaveShot().empty());
    ASSERT_TRUE(game.WaitUntil([] { return TopIs("MainField"); }, 120));
    EXPECT_EQ(CountRequests(game, "field/harvest_unlock"), 1);
    EXPECT_EQ(CountRequests(game, "auth/relogin"), 1);
    own = GameStateManager::Get().GetMyTown();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->cash, cash - paid) << "charged once";
    EXPECT_EQ(own->gold, gold + gained) << "paid once";
    ExpectStoreHoldsWhatTheScreenShows(game, {});
}

INSTANTIATE_TEST_SUITE_P(EveryForm, LostReplyRetryScenario, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);
}  // namespace lost_reply_retry
