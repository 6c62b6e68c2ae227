// The greetings of a login as a player meets them: the daily calendar with a currency today, taken
// and shown in the reward list; the discount offer, bought through the store as an event order and
// closed by its reply; the event reward texts in queue order. A second run cancels the offer, and a
// launch whose settings hold today's stamp shows no calendar.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/DateUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/SpriteLayers.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/EventsLogin.h"
#include "support/InventoryCells.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace reward_scenario {

// The events login with today (day 3 of the calendar) giving 50 rubies.
std::string LoginWithRubiesToday() {
    std::string reply = LoginWithEventsReply();
    const auto replace = [&reply](const std::string& from, const std::string& to) {
        const size_t at = reply.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) reply.replace(at, from.size(), to);
    };
    replace(R"("FOCUS_DAY": 2)", R"("FOCUS_DAY": 3)");
    replace(R"({"DAY": 8,)",
            R"({"DAY": 3, "REWARD": {"OBJECT_KIND": 5, "REF_ID": 1, "CNT": 50}}, {"DAY": 8,)");
    return reply;
}

std::string TextOf(ScenarioDriver& game, const char* widget) {
    const UIElement* found = game.FindWidget(widget);
    return found != nullptr ? found->GetText() : std::string("<missing>");
}

// The body of the last request of that action the server received; empty when none came.
std::string LastBody(TestServer& server, const std::string& action) {
    const std::vector<ServerLogEntry> log = server.Log();
    const ServerLogEntry* entry = LastRequest(log, action);
    return entry != nullptr ? entry->Field("j") : std::string();
}

bool TapAndWaitGone(ScenarioDriver& game, const char* widget) {
    const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
    return game.Tap(widget) && game.WaitUntil([&] { return !SceneManager::Get().IsSceneShown(top); }, 120);
}

TEST(RewardScenario, TheCalendarTheOfferAndTheRewardTextsGreetTheArrival) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    TestServer& server = *game.Server();
    server.QueueReply("auth", "login", LoginWithRubiesToday());
    ASSERT_TRUE(EnterField(game));

    // The calendar first: today's panel, its rubies; the opening stamps today.
    ASSERT_TRUE(game.WaitForScene("DailyEventPopup", 120));
    EXPECT_EQ(GetUserSetting("DAILY_EVENT_DAY"), std::to_string(GetLocalDay()));
    const UIElement* today = game.FindWidget("pnl_item_2");
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(SceneManager::FindChildByName(today, "txt_currency", true)->GetText(), "r 50");
    game.SaveShot("RewardScenario.calendar");
    const int32_t cash = GameStateManager::Get().GetMyTown()->cash;
    ASSERT_TRUE(game.Tap("btn_reward"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60)) << "an earlier day asks first";
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 300));
    const std::vector<ServerLogEntry> log = server.Log();
    const ServerLogEntry* taken = LastRequest(log, "event/receive_daily_bonus_straight");
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->Field("j"), R"({"e":501,"d":3})");
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 50);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, cash + 50) << "the server delivered today's rubies";
    EXPECT_NE(game.FindWidget("pnl_item_0"), nullptr);
    game.SaveShot("RewardScenario.daily_reward");
    ASSERT_TRUE(TapAndWaitGone(game, "btn_ok"));

    // Then the offer: the store prices compared, bought once however often Buy is tapped.
    ASSERT_TRUE(game.WaitForScene("SpotDiscount", 120));
    EXPECT_EQ(TextOf(game, "price_before"), "¥30");
    EXPECT_EQ(TextOf(game, "price_after"), "¥15") << "the billing row's price";
    EXPECT_EQ(TextOf(game, "ruby_count"), "%150");
    EXPECT_EQ(TextOf(game, "discount_percent"), "50%");
    EXPECT_EQ(game.FindWidget("ruby_before"), nullptr) << "hidden in the price comparison";
    game.SaveShot("RewardScenario.offer");
    ASSERT_TRUE(TapWidgetTwice(game, "BuyButton_SpotDiscountPopup"));
    ASSERT_TRUE(game.WaitUntil([&] { return !SceneManager::Get().IsSceneShown("SpotDiscount"); }, 600))
        << "the event order's reply closes the offer";
    EXPECT_EQ(CountRequests(game, "billing/event_order"), 1);
    // The server credited the one event order, for the offer's product, once.
    PropertyTree billing;
    ASSERT_TRUE(billing.Parse(server.BillingState()));
    const PropertyTree* orders = billing.GetObject("orders");
    ASSERT_NE(orders, nullptr);
    std::vector<std::string> ids;
    ASSERT_EQ(orders->GetKeys(ids), 1);
    EXPECT_EQ(orders->GetInt(ids[0]), 1);

    // Then the reward texts, each event's name in brackets, in the order they were queued.
    const std::vector<std::string> names = AnswerArrivalGreetings(game);
    EXPECT_TRUE(ArrivalGreetingsDone());
    EXPECT_EQ(names,
              (std::vector<std::string>{"[ 欢迎礼 ]", "[ 春日;集市 ]", "[ 新手礼包 ]", "[ 5级奖励 ]"}));
}

TEST(RewardScenario, ACancelledOfferClosesAndTodaysStampKeepsTheCalendarAway) {
    // The queued login names the sample account, whose settings carry today's stamp.
    constexpr int32_t kSampleAccount = 10001;
    const std::string stamp = "DAILY_EVENT_DAY:" + std::to_string(GetLocalDay()) +
                              "|DAILY_EVENT_MONTH:" + std::to_string(GetLocalMonth()) +
                              "|DAILY_EVENT_YEAR:" + std::to_string(GetLocalYear()) + "|";
    ScenarioDriver game({.prepareDocuments = [&stamp](const std::string& folder) {
        TempFolders::Write(folder + "/" + UserSettingsStore::FileNameOf(kSampleAccount), stamp);
    }});
    ASSERT_TRUE(game.Started());
    game.Server()->QueueReply("auth", "login", LoginWithEventsReply());
    ASSERT_TRUE(EnterField(game));
    ASSERT_TRUE(game.WaitForScene("SpotDiscount", 120)) << "no calendar: the offer comes first";
    ASSERT_TRUE(game.Tap("CancelButton_SpotDiscountPopup"));
    ASSERT_TRUE(game.WaitForScene("CustomPopup", 60));
    ASSERT_TRUE(game.Tap("CloseButton_Popup"));
    ASSERT_TRUE(game.WaitForScene("SpotDiscount", 60)) << "closing the question keeps the offer";
    ASSERT_TRUE(game.Tap("CancelButton_SpotDiscountPopup"));
    ASSERT_TRUE(game.WaitForScene("CustomPopup", 60));
    ASSERT_TRUE(game.Tap("OKButton_Popup"));
    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown("SpotDiscount"); }, 60));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("CustomPopup"));
    EXPECT_EQ(CountRequests(game, "billing/event_order"), 0);
    EXPECT_EQ(CountRequests(game, "event/receive_daily_bonus_straight"), 0);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("DailyEventPopup"));
}

// From the field: a keyed box from the inventory (the key's question, yes tapped twice, the shaking
// box, one inven/use, the reward list once the reply has come); a keyless box whose contents list
// opens first and whose confirm goes on to the popup; then in the shop a box bought from its
// contents list, and a dragon item whose chooser buys once for two taps. Each box pays the row of its
// contents the server's draw names, and the store keeps what the screen then shows.
TEST(RewardScenario, BoxesAndADragonItemGoThroughTheirScreens) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TestServer& server = *game.Server();
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    // The server's login turns the present inventory on: the HUD keeps its bag button beside the gift
    // box, and the inventory's chest stands on that button, not on the HUD's level badge.
    const UIElement* hudButton =
        SceneManager::FindChildByName(GetSceneMainField(), "InventoryPanel_MainField", true);
    const UIElement* chest = GetSceneInventory()->GetChild("InventoryPanel_Inventory");
    ASSERT_NE(hudButton, nullptr);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->GetAbsolutePosition(), hudButton->GetAbsolutePosition());
    // The server draws each box's reward from its contents: a roll of 0 is the gold box's first row,
    // an energy pack.
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t packs = HeldItem(own, 3001);
    server.PlanDraws("0");
    ASSERT_TRUE(game.Tap(InventoryCellName(3007)));
    ASSERT_TRUE(game.WaitForScene(SceneTreasurePopup::kName));
    EXPECT_EQ(SceneTreasurePopup::Get().keyItemId, 3004);
    EXPECT_NE(game.FindWidget("btn_yes"), nullptr) << "a key asks first";
    game.SaveShot("RewardScenario.treasure_question");
    ASSERT_TRUE(TapWidgetTwice(game, "btn_yes"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 600));
    EXPECT_EQ(CountRequests(game, "inven/use"), 1) << "yes tapped twice, one opening";
    ASSERT_NE(game.FindWidget("pnl_item_0"), nullptr);
    game.SaveShot("RewardScenario.treasure_rewards");
    // The popup's sparkle plays over its middle, not off to one side: it bursts out from behind the
    // reward, not alone in the band between the message and the row, and it ends around the reward
    // box, clear of its edges, without reaching the message or the OK button.
    {
        auto* sparkle = dynamic_cast<UISpriteBox*>(game.FindWidget("ani_popup"));
        const UIElement* panel = game.FindWidget("pnl_TreasureCompletePopup");
        const UIElement* reward = game.FindWidget("pnl_item_0");
        const UIElement* message = game.FindWidget("txt_message");
        const UIElement* ok = game.FindWidget("btn_ok");
        ASSERT_NE(sparkle, nullptr);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(reward, nullptr);
        ASSERT_NE(message, nullptr);
        ASSERT_NE(ok, nullptr);
        const SpriteLayers& layers = sparkle->GetSprite().GetLayers();
        const SpriteRect shape = layers.GetFrameBounds("popup", 0);
        const SpriteRect end = layers.GetFrameBounds("popup", layers.GetFrameCount("popup") - 1);
        ASSERT_FALSE(shape.IsEmpty());
        ASSERT_FALSE(end.IsEmpty());
        const UIPoint anchor{sparkle->GetAbsolutePosition().x + sparkle->spriteOffset.x,
                             sparkle->GetAbsolutePosition().y + sparkle->spriteOffset.y};
        EXPECT_NEAR(anchor.x + (shape.left + shape.right) / 2,
                    panel->GetAbsolutePosition().x + panel->GetSize().width / 2, 4);
        // Laid-out boxes, as the sparkle's anchor is read, whatever scale the opening draws at.
        const auto laid = [](const UIElement& widget) {
            return UIRect{widget.GetAbsolutePosition().x, widget.GetAbsolutePosition().y,
                          widget.GetSize().width, widget.GetSize().height};
        };
        const UIRect box = laid(*reward);
        EXPECT_NEAR(anchor.y + (shape.top + shape.bottom) / 2, box.y + box.height / 2, 4)
            << "the sparkle floats away from the reward";
        EXPECT_LT(anchor.x + end.left, box.x);
        EXPECT_GT(anchor.x + end.right, box.x + box.width);
        EXPECT_LT(anchor.y + end.top, box.y);
        EXPECT_GT(anchor.y + end.bottom, box.y + box.height);
        EXPECT_GE(anchor.y + end.top, laid(*message).y + laid(*message).height);
        EXPECT_LE(anchor.y + end.bottom, laid(*ok).y);
    }
    ASSERT_TRUE(TapAndWaitGone(game, "btn_ok"));
    EXPECT_EQ(HeldItem(own, 3001), packs + 1) << "the energy pack shown";
    EXPECT_EQ(HeldItem(own, 3007) + HeldItem(own, 3004), 0) << "box and key used";
    ExpectStoreHoldsWhatTheScreenShows(game, {3001, 3004, 3007});

    // A keyless box: its contents first, then the popup without a question. A roll of 70 is the
    // wooden box's third row (after 40 and 30 of weight): a fire ball.
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    const int32_t balls = own.dragonBalls.count(7001) ? own.dragonBalls.at(7001)->count : 0;
    server.PlanDraws("70");
    ASSERT_TRUE(game.Tap(InventoryCellName(3003)));
    ASSERT_TRUE(game.WaitForScene(SceneLottoBoxGroupItems::kName));
    EXPECT_NE(game.FindWidget("Unit_ItemList_3_7001_13"), nullptr);
    EXPECT_EQ(TextOf(game, "txt_amount"), ::GetText("SceneLottoBoxGroupItems.0003"));
    game.SaveShot("RewardScenario.box_contents_held");
    ASSERT_TRUE(game.Tap("ConfirmBuy"));
    ASSERT_TRUE(game.WaitForScene(SceneTreasurePopup::kName));
    EXPECT_EQ(SceneTreasurePopup::Get().keyItemId, -1);
    EXPECT_EQ(game.FindWidget("btn_yes"), nullptr) << "no key, no question";
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 900));
    EXPECT_EQ(CountRequests(game, "inven/use"), 2);
    EXPECT_EQ(LastBody(server, "inven/use"), R"({"i":3003,"a1":"","a2":""})");
    ASSERT_TRUE(TapAndWaitGone(game, "btn_ok"));
    ASSERT_EQ(own.dragonBalls.count(7001), 1u);
    EXPECT_EQ(own.dragonBalls.at(7001)->count, balls + 1) << "the fire ball shown";
    ExpectStoreHoldsWhatTheScreenShows(game, {3003});
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene("MainField"));

    // In the shop: the box of the items' tab through its contents list.
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.WaitUntil([] { return SceneShopCatalog::Get().GetTabPanel(0) != nullptr; }, 120));
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_3"));
    ASSERT_TRUE(game.WaitUntil([] { return SceneShopCatalog::Get().GetTabPanel(3) != nullptr; }, 30));
    ASSERT_TRUE(game.StepFrames(2));
    game.SaveShot("RewardScenario.items_tab");
    {
        // On the short card the price row and the 新品 caption stand below the box's picture, not over it.
        const UIElement* buy = game.FindWidget("BuyButton_ShopCatalog_2008");
        ASSERT_NE(buy, nullptr);
        const UIPanel* card = buy->GetParent();
        ASSERT_NE(card, nullptr);
        const UIElement* picture = card->GetChild("unit_image");
        const UIElement* price = card->GetChild("unit_price");
        const UIElement* caption = SceneManager::FindChildByName(buy, "NewText_ShopCatalog_0", true);
        ASSERT_TRUE(picture != nullptr && price != nullptr && caption != nullptr);
        ASSERT_TRUE(picture->IsRender());
        const int32_t pictureBottom = picture->GetAbsolutePosition().y + picture->GetSize().height;
        EXPECT_LE(pictureBottom, price->GetAbsolutePosition().y) << "the price over the picture";
        EXPECT_LE(pictureBottom, caption->GetAbsolutePosition().y) << "the caption over the picture";
    }
    // A roll of 0: the wooden box's first row, 1000 gold, for the 30 rubies shown.
    const int32_t goldBefore = own.gold, cashBefore = own.cash;
    server.PlanDraws("0");
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2008"));
    ASSERT_TRUE(game.WaitForScene(SceneLottoBoxGroupItems::kName));
    EXPECT_EQ(TextOf(game, "txt_amount"), "30 购买") << "the price and what paying it does";
    game.SaveShot("RewardScenario.box_contents_shop");
    ASSERT_TRUE(game.Tap("ConfirmBuy"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 900));
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneLottoBoxGroupItems::kName));
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 1);
    EXPECT_EQ(LastBody(server, "shop/buynuse"), R"({"s":2008,"a1":"","a2":""})");
    ASSERT_TRUE(TapAndWaitGone(game, "btn_ok"));
    EXPECT_EQ(own.gold, goldBefore + 1000);
    EXPECT_EQ(own.cash, cashBefore - 30);
    ExpectStoreHoldsWhatTheScreenShows(game, {});

    // A dragon item: the chooser, its buy tapped twice, one request naming the dragon on show.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_5"));
    ASSERT_TRUE(game.WaitUntil([] { return SceneShopCatalog::Get().GetTabPanel(5) != nullptr; }, 30));
    server.QueueReply("shop", "buynuse",
                      R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0],"USE_EFFECT":{"EFFECT_TYPE_STRING":)"
                      R"("force_hatchling","DATA":{"DRAGON_NO":12}}}})");
    // The item stands past the right edge: the list is dragged to it.
    ASSERT_TRUE(DragShopItemOnScreen(game, 2016)) << "the list comes to rest with the item on screen";
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2016"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Current()->buttons[0].command, "PurchaseConfirm_2016");
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene(SceneShopDragonSelect::kName));
    const std::string first = TextOf(game, "title");
    ASSERT_TRUE(game.Tap("RightButton_ShopDragonSelect"));
    ASSERT_TRUE(game.WaitUntil([&] { return TextOf(game, "title") != first; }, 30));
    EXPECT_EQ(SceneShopDragonSelect::Get().Candidates().at(1), 12);
    game.SaveShot("RewardScenario.dragon_select");
    ASSERT_TRUE(TapWidgetTwice(game, "BuyForceHatchling_ShopDragonSelect"));
    ASSERT_TRUE(
        game.WaitUntil([] { return !SceneManager::Get().IsOnStack(SceneShopDragonSelect::kName); }, 600))
        << "the reply closes the chooser";
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 2) << "two taps, one purchase";
    EXPECT_EQ(LastBody(server, "shop/buynuse"), R"({"s":2016,"a1":"12","a2":""})");
    EXPECT_TRUE(GameStateManager::Get().GetMyTown()->GetDragonData(12)->forcedHatchling);
}

}  // namespace reward_scenario
