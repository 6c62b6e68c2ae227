// Rewards as a player meets them, each shown as the town took it: a box's dragon drawn as the egg the
// box laid (not as the hatchery's first egg); a gift box whose presents ask more than the town
// takes, offered and taken as the town takes them; and a package bought in the shop whose items the
// bag keeps up to its cap, with an item no table names left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/StoredTownSupport.h"
#include "support/GiftsLogin.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace reward_shown_scenario {

constexpr int32_t kWoodenBox = 3003;
constexpr int32_t kEnergyPack = 3001;
constexpr int32_t kFireBall = 7001;

// The store's hatchery as a fresh login of the member the game logged in with lists it.
std::unique_ptr<PropertyTree> StoredLairs(ScenarioDriver& game) {
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* login = LastRequest(log, "auth/login");
    PropertyTree body;
    if (login == nullptr || !body.Parse(login->Field("j"))) return nullptr;
    StoreSession player{*game.Server()};
    if (LogIn(player, body.HasKey("m") ? body.GetInt("m") : 0) == nullptr) return nullptr;
    return player.Send("lair", "list", "{}");
}

std::vector<int32_t> LairNumbers(const PropertyTree& lairs) {
    std::vector<int32_t> numbers;
    const PropertyTree* data = lairs.GetObject("D");
    for (int32_t i = 0, size = data != nullptr ? data->GetArraySize("LAIR_LIST") : 0; i < size; ++i)
        numbers.push_back(data->GetObject("LAIR_LIST", i)->GetInt("LAIR_NO"));
    return numbers;
}

// With an egg waiting in the store's hatchery, the wooden box from the bag whose draw is its dragon
// row: the reward popup draws the dragon the box laid (race, level and parts as the store keeps
// them), where it drew the hatchery's first egg.
TEST(RewardShownScenario, ABoxsDragonIsDrawnAsTheEggItLaid) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TestServer& server = *game.Server();
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_GE(HeldItem(own, kWoodenBox), 1) << "the sample bag holds a wooden box";
    const std::unique_ptr<PropertyTree> before = StoredLairs(game);
    ASSERT_NE(before, nullptr);
    const std::vector<int32_t> waiting = LairNumbers(*before);
    ASSERT_FALSE(waiting.empty()) << "an egg waits in the store's hatchery";
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    // A roll of 95 is the wooden box's last row (after 40, 30 and 25 of weight): a dragon.
    server.PlanDraws("95");
    ASSERT_TRUE(game.Tap(InventoryCellName(kWoodenBox)));
    ASSERT_TRUE(game.WaitForScene(SceneLottoBoxGroupItems::kName));
    ASSERT_TRUE(game.Tap("ConfirmBuy"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 900));
    EXPECT_EQ(CountRequests(game, "inven/use"), 1);
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    const RewardItem& shown = *RewardItemList::Get().Get(0);
    EXPECT_EQ(shown.kind, RewardItemList::kDragon);
    EXPECT_EQ(shown.count, 1);
    game.SaveShot("RewardShownScenario.box_dragon");

    const std::unique_ptr<PropertyTree> lairs = StoredLairs(game);
    ASSERT_NE(lairs, nullptr);
    const PropertyTree* laid = nullptr;
    const PropertyTree* first = nullptr;
    for (int32_t i = 0, size = lairs->GetObject("D")->GetArraySize("LAIR_LIST"); i < size; ++i) {
        const PropertyTree* row = lairs->GetObject("D")->GetObject("LAIR_LIST", i);
        if (std::ranges::find(waiting, row->GetInt("LAIR_NO")) == waiting.end()) laid = row;
        if (row->GetInt("LAIR_NO") == waiting.front()) first = row;
    }
    ASSERT_NE(laid, nullptr) << "the box laid an egg";
    ASSERT_NE(first, nullptr);
    // The store's egg, the town's lair and the drawn dragon are one dragon.
    const int32_t lairNo = laid->GetInt("LAIR_NO");
    ASSERT_TRUE(own.lairs.contains(lairNo));
    EXPECT_EQ(shown.race, laid->GetInt("RACE"));
    EXPECT_EQ(shown.level, laid->GetInt("LEVEL"));
    EXPECT_EQ(shown.race, own.lairs.at(lairNo).race);
    EXPECT_EQ(shown.level, own.lairs.at(lairNo).level);
    for (size_t part = 0; part < 3; ++part) {
        const std::string key = "COSTUME0" + std::to_string(part + 1);
        EXPECT_EQ(shown.costume[part], laid->GetInt(key)) << key;
    }
    // The hatchery's first egg (the sample's) is another dragon, of another look: not the one drawn.
    EXPECT_TRUE(first->GetInt("RACE") != shown.race || first->GetInt("LEVEL") != shown.level);
    ASSERT_TRUE(game.Tap("btn_ok"));
    ExpectStoreHoldsWhatTheScreenShows(game, {kWoodenBox});
}

// The present list as a damaged server sent it: -500 gold, and more energy packs than the bag
// keeps. The box offers each present as the town takes it (no box for the gold, the packs up to the
// bag's cap), taking the packs asks first that the rest will be lost, and the bag then holds what it
// keeps, once for however the answer is tapped twice.
class RewardShownScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(RewardShownScenarioEveryTap, APresentIsOfferedAsTheTownTakesIt) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    TestServer& server = *game.Server();
    server.QueueReply("auth", "login", GiftsOnLoginReply());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t packs = HeldItem(own, kEnergyPack);
    const int32_t room = 99 - packs;
    ASSERT_GT(room, 0);
    const std::string present =
        R"({"NO":%d,"FROM_ACCOUNT_NO":2,"MESSAGE":"","IS_ACCEPT":"N","REWARD_TYPE":1,"RECEIVE_DATE":1700000000,)"
        R"("REWARD_DATA":{"OBJECT_KIND":%k,"REF_ID":%r,"CNT":%c}})";
    const auto row = [&present](int no, int kind, int ref, int count) {
        std::string text = present;
        for (const auto& [mark, value] :
             {std::pair<std::string, int>{"%d", no}, {"%k", kind}, {"%r", ref}, {"%c", count}})
            text.replace(text.find(mark), mark.size(), std::to_string(value));
        return text;
    };
    server.QueueReply("inven", "present_list",
                      R"({"S":0,"D":{"PRESENTS":[)" + row(71, 5, 0, -500) + "," +
                          row(72, 6, kEnergyPack, 9999) + R"(],"TOTAL_CNT":2}})");
    ASSERT_TRUE(game.Tap("GiftboxPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftbox::kName));
    SceneGiftbox& box = SceneGiftbox::Get();
    ASSERT_TRUE(game.WaitUntil([&] { return box.presentsLoaded && Idle(); }));
    ASSERT_EQ(box.presents.size(), 2u);
    game.SaveShot("RewardShownScenario.presents_offered");
    const UIElement* gold = game.FindWidget("Unit_Giftbox_71");
    const UIElement* packsUnit = game.FindWidget("Unit_Giftbox_72");
    ASSERT_NE(gold, nullptr);
    ASSERT_NE(packsUnit, nullptr);
    EXPECT_EQ(SceneManager::FindChildByName(gold, "giftbox_reward", true), nullptr) << "-500 gold is offered";
    const UIElement* count = SceneManager::FindChildByName(packsUnit, "txt_count", true);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetText(), std::to_string(room));

    // The packs: more than the bag keeps, so the player is told first that the rest will be lost,
    // and the answer takes what the bag keeps.
    ASSERT_TRUE(game.Tap("AcceptGift_72"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    game.SaveShot("RewardShownScenario.present_accept");
    server.QueueReply(
        "inven", "present_accept",
        R"({"S":0,"D":{"PRESENT":{"NO":72,"OBJECT_KIND":{"OBJECT_KIND":6,"REF_ID":3001,"CNT":9999}}}})");
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0", GetParam()));
    ASSERT_TRUE(game.WaitUntil([] { return Idle() && !SceneManager::Get().IsSceneShown("Popup"); }));
    EXPECT_EQ(CountRequests(game, "inven/present_accept"), 1) << "two taps, one present";
    EXPECT_EQ(HeldItem(own, kEnergyPack), 99) << "the bag keeps up to its cap, as offered";

    // The gold: nothing offered, and nothing taken.
    const int32_t goldBefore = own.gold;
    ASSERT_TRUE(game.Tap("AcceptGift_71"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftPopup::kName));
    EXPECT_EQ(RewardItemList::Get().Size(), 0) << "-500 gold is not offered";
    ASSERT_TRUE(game.Tap("btn_cancel"));
    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown(SceneGiftPopup::kName); }));
    EXPECT_EQ(own.gold, goldBefore);
}

// A package bought in the shop whose reply names an item no table has and more packs than the bag
// keeps: the bag takes the packs up to its cap and never the unknown item, and the rubies are paid once
// for however the purchase is confirmed twice.
TEST_P(RewardShownScenarioEveryTap, AShopPackageJoinsTheBagAsEveryRewardDoes) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TestServer& server = *game.Server();
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_TRUE(OpenShopTab(game, 3));
    ASSERT_TRUE(DragShopItemOnScreen(game, 2007));
    const size_t kinds = own.items.size();
    server.QueueReply(
        "shop", "buynuse",
        R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0],"SHOP_ID":2007,"USE_EFFECT":{)"
        R"("EFFECT_TYPE_STRING":"package","DATA":[{"OBJECT_KIND":6,"OBJECT_ID":987654,"CNT":1},)"
        R"({"OBJECT_KIND":6,"OBJECT_ID":3001,"CNT":9999}]}}})");
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2007"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0", GetParam()));
    // The purchase's message stands once the reply is in.
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "shop/buynuse") == 1 && TopIs("Popup"); }, 600));
    ASSERT_TRUE(game.StepFrames(3));
    game.SaveShot(std::string("RewardShownScenario.shop_package.") +
                  ScenarioDriver::DoubleTapName(GetParam()));
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 1) << "two taps, one purchase";
    EXPECT_EQ(own.items.count(987654), 0u) << "an item no table names never joins the bag";
    EXPECT_EQ(HeldItem(own, kEnergyPack), 99);
    EXPECT_LE(own.items.size(), kinds + 1);
    EXPECT_EQ(own.cash, 30);
}

INSTANTIATE_TEST_SUITE_P(Forms, RewardShownScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);

// Starts the fight against the enemy list's unit (the first by default) from the field, with the
// dragon named (by default the field's first), and plays it
// to the result's boxes, their drop tapped through, and keeps the frame as `shot`; false when a step
// does not come.
bool FightToTheResultBoxes(ScenarioDriver& game, const char* shot, int enemyUnit = 0, int32_t dragonNo = 0) {
    // The enemy list of the dragon named, or of the field's first dragon.
    const bool listed = dragonNo == 0
                            ? OpenEnemyList(game)
                            : OpenADragonMenu(game, dragonNo) && game.Tap("MissionPanel_MainField") &&
                                  game.WaitUntil([&] { return game.FindWidget("slot_enemylist_0"); }, 60);
    if (!listed || !ChooseEnemy(game, enemyUnit) || !game.Tap("btn_start") ||
        !game.WaitForScene(SceneMissionBattleResult::kSceneName, 2400))
        return false;
    SceneMissionBattleResult& result = *SceneMissionBattleResult::Find();
    if (!game.WaitUntil([&] { return result.step == ResultStep::BoxDrop; }, 120) || !game.TapAt(100, 100) ||
        !game.StepFrames(30))
        return false;
    game.SaveShot(shot);
    return true;
}

// A player 16 rubies short of the cap wins a fight whose chest holds more packs than the bag keeps
// and whose treasure is 10 rubies, which the reply's status array already counts: the result screen
// shows the packs the bag kept, and the rubies drop over the dragon, where the treasure vanished as
// past the cap (the purse it was judged against held it already).
TEST(RewardShownScenario, ABattlesTreasureNearTheRubyCapIsShown) {
    ScenarioDriver::Options options;
    options.seed = 20261213;
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    own.cash = 99983;
    const int32_t room = 99 - HeldItem(own, kEnergyPack);
    game.Server()->QueueReply("mission", "start",
                              ReadWholeFile(FixturePath("battle/recorded_mission_start.json")));
    game.Server()->QueueReply(
        "mission", "finish",
        R"({"S":0,"D":{"HITDROP":{},"REWARD":{"1":{"OBJECT_KIND":6,"REF_ID":3001,"CNT":9999}},"REWARD_TOWN_XP":0,)"
        R"("DRAGON_INFO":{"LEVEL":2,"XP":10,"IS_LEVEL_UP":0},"T":[5,120,5000,99993,49,100,-1,2,0]},)"
        R"("E":{"TREASURE":[{"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":10}}]}})");
    ASSERT_TRUE(FightToTheResultBoxes(game, "RewardShownScenario.battle_result"));
    std::vector<std::string> boxes;
    for (const RewardItem& item : SceneMissionBattle::Get().rewardItems)
        boxes.push_back(std::to_string(item.kind) + "/" + std::to_string(item.id) + "/" +
                        std::to_string(item.count));
    EXPECT_EQ(boxes, std::vector<std::string>{"6/3001/" + std::to_string(room)}) << "the packs the bag kept";
    EXPECT_EQ(HeldItem(own, kEnergyPack), 99);
    EXPECT_EQ(own.cash, 99993) << "the status array's purse";
    std::vector<int32_t> rubies;
    for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
        if (drop.kind == 5 && drop.id == 1) rubies.push_back(drop.count);
    EXPECT_EQ(rubies, std::vector<int32_t>{10}) << "the treasure drops over the dragon";
    ASSERT_TRUE(BackOnTheField(game));
}

// A player at the gold cap, six rubies below the ruby cap and ten XP short of level 6, pays the
// goblin's 100 gold and wins the fight: the fight's gold (the chest among it) is shown as the 100 the purse
// had room for after the fee, and the level-up popup shows and flies the level's bonus as the store
// took it (no gold; the rubies left of the six). The result showed no gold chest, and the popup
// read "+ 6" and "+ 6000" while the store kept its gold and took one ruby.
TEST(RewardShownScenario, AFightThatRaisesTheLevelAtTheGoldCapShowsWhatTheStoreTook) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    SetStatusSlots(kept.path + "/server", account, {{1, 390}, {2, kMaxGold}, {3, kMaxCash - 6}});
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_EQ(own.level, 5);
    ASSERT_EQ(own.gold, kMaxGold);
    constexpr int kGoblinUnit = 1;  // 哥布林, whose fight costs 100 gold and asks for a level-2 dragon
    constexpr int32_t kJade = 15;   // 翠玉, level 5
    ASSERT_TRUE(FightToTheResultBoxes(game, "RewardShownScenario.level_up_fight_at_the_gold_cap", kGoblinUnit,
                                      kJade));
    int64_t goldShown = 0;
    int64_t rubiesShown = 0;
    for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops()) {
        if (drop.kind != OBJECT_KIND_CURRENCY) continue;
        (drop.id == CURRENCY_GOLD ? goldShown : rubiesShown) += drop.id <= CURRENCY_CASH ? drop.count : 0;
    }
    EXPECT_EQ(goldShown, 100) << "the room the fee left";
    bool goldChest = false;
    for (const RewardItem& item : SceneMissionBattle::Get().rewardItems)
        goldChest |= item.kind == OBJECT_KIND_CURRENCY && item.id == CURRENCY_GOLD && item.count >= 1;
    EXPECT_TRUE(goldChest) << "the chest the store paid from is on the result screen";
    ASSERT_TRUE(BackOnTheField(game));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 600));
    game.SaveShot("RewardShownScenario.level_up_at_the_gold_cap");
    const auto text = [](std::string_view name) {
        const UIElement* widget = SceneManager::FindChildByName(&SceneLevelUp::Get(), name, true);
        return widget != nullptr ? widget->GetText() : std::string("(none)");
    };
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 0), 6);
    EXPECT_EQ(stored->GetInt("T", 2), kMaxGold);
    const int64_t bonusRubies = stored->GetInt("T", 3) - (kMaxCash - 6) - rubiesShown;
    EXPECT_EQ(text("reward_gold"), "+ 0");
    EXPECT_EQ(text("reward_cash"), "+ " + std::to_string(bonusRubies));
    EXPECT_EQ(own.gold, kMaxGold);
    EXPECT_EQ(own.cash, stored->GetInt("T", 3));
}

// Stored gold mines (80 gold each) resold from the bag 100 gold below the cap, OK tapped twice: the
// result tells the 100 the store gave and that the rest was lost, where it read "获得240金币"; the
// store keeps the cap.
TEST(RewardShownScenario, AResaleNearTheGoldCapTellsTheGoldTheStoreGave) {
    constexpr int32_t kGoldMine = 1002;
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    SetStatusSlots(kept.path + "/server", account, {{2, kMaxGold - 100}});
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t mines = HeldItem(own, kGoldMine);
    ASSERT_GE(mines, 2) << "the store's bag holds stored gold mines";
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    ASSERT_TRUE(game.Tap("btn_sell_0"));
    ASSERT_TRUE(game.WaitUntil([] { return GetSceneInventory()->sellMode == 1; }, 10));
    ASSERT_TRUE(game.Tap(InventoryCellName(kGoldMine)));
    ASSERT_TRUE(game.WaitForScene("InventoryResellPopup"));
    ASSERT_TRUE(TapWidgetTwice(game, "btn_ok"));
    ASSERT_TRUE(game.WaitForScene("InventoryResellCompletePopup"));
    ASSERT_TRUE(game.StepFrames(3));
    game.SaveShot("RewardShownScenario.resale_near_the_gold_cap");
    EXPECT_EQ(CountRequests(game, "inven/sell"), 1) << "two taps, one sale";
    const UIElement* message = game.FindWidget("txt_message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(),
              FormatText(::GetText("SceneInventoryResellCompletePopup.0001"), "金矿", mines, 100));
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), kMaxGold);
    EXPECT_EQ(own.gold, kMaxGold);
}

// A player at the gold and ruby caps, with as many fire balls as the bag keeps, wins a fight the
// server plays and harvests the ready mine: the treasure's rubies, the prize ball and the mine's
// gold are not shown, the store keeps the purse and the bag at their caps, and the next start shows
// the town as the store has it; there a stone path sold in town edit floats none of its gold. The
// store kept 100,001 rubies, 10 balls and 1,000,000,240 gold, the mine floated "+241", the next
// start showed a town at level 0 with an empty purse, and the sale floated "+1".
TEST(RewardShownScenario, AFightWonAtTheCapsIsShownAndStoredAsTaken) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    SetStatusSlots(kept.path + "/server", account, {{2, kMaxGold}, {3, kMaxCash}});
    SetBagCount(kept.path + "/server", account, OBJECT_KIND_DRAGON_BALL, kFireBall, 9);
    const auto balls = [](const TownObject& town) {
        const auto found = town.dragonBalls.find(kFireBall);
        return found == town.dragonBalls.end() ? 0 : found->second->count;
    };
    {
        ScenarioDriver game(options);
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        TownObject& own = *GameStateManager::Get().GetMyTown();
        ASSERT_EQ(own.cash, kMaxCash);
        ASSERT_EQ(balls(own), 9);
        constexpr int32_t kReadyMine = 4;
        const RanchOnTileObjectInstance* mine =
            GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyMine);
        ASSERT_NE(mine, nullptr);
        UIPoint at;
        ASSERT_TRUE(TapPointOn(game, *mine, at));
        ASSERT_TRUE(game.TapAt(at.x, at.y));
        // The tap pays the yield at once; the field's next frames float it.
        ASSERT_TRUE(game.StepFrames(2));
        std::vector<int32_t> floated;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
            floated.push_back(drop.kind);
        for (const auto& [name, object] : TownRewardManager::Get().Objects())
            floated.push_back(object->Kind() == RewardItemList::kCurrency ? object->Id() : object->Kind());
        EXPECT_EQ(floated, std::vector<int32_t>{RewardItemList::kTownXp}) << "the XP, not the gold";
        ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") == 1; }, 300));
        EXPECT_EQ(own.gold, kMaxGold);

        ASSERT_TRUE(FightToTheResultBoxes(game, "RewardShownScenario.won_at_the_caps"));
        for (const RewardItem& item : SceneMissionBattle::Get().rewardItems)
            EXPECT_FALSE(item.kind == OBJECT_KIND_DRAGON_BALL && item.id == kFireBall)
                << "a ball the bag has no room for";
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
            EXPECT_FALSE(drop.kind == OBJECT_KIND_CURRENCY && drop.id == CURRENCY_CASH)
                << "rubies past the cap";
        EXPECT_EQ(own.cash, kMaxCash);
        EXPECT_EQ(balls(own), 9);
        ASSERT_TRUE(BackOnTheField(game));
    }
    ScenarioDriver next(options);
    ASSERT_TRUE(ReachTownEdit(next));
    const TownObject& town = *GameStateManager::Get().GetMyTown();
    EXPECT_EQ(town.level, 5) << "the town the store keeps";
    EXPECT_EQ(town.gold, kMaxGold);
    EXPECT_EQ(town.cash, kMaxCash);
    EXPECT_EQ(balls(town), 9);

    constexpr int32_t kStonePath = 9;  // sold for 1 gold
    const RanchOnTileObjectInstance* path = GetSceneMainField()->Objects().FindObjectByRecordNo(kStonePath);
    ASSERT_NE(path, nullptr);
    ASSERT_TRUE(TapObjectOnField(next, *path));
    ASSERT_TRUE(next.WaitUntil([&] { return path->HasChildElement(SceneMainField::kEditPanelName); }, 10));
    ASSERT_TRUE(TapEditPanelButton(next, *path, "SellButton_EditScene", 1));
    // A path is sold without a question.
    ASSERT_TRUE(next.WaitUntil([&] { return town.GetFieldObjectData(kStonePath) == nullptr; }, 300));
    EXPECT_EQ(CountRequests(next, "shop/sell"), 1);
    ASSERT_TRUE(next.StepFrames(2));
    for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
        EXPECT_FALSE(drop.kind == OBJECT_KIND_CURRENCY && drop.id == CURRENCY_GOLD) << "gold past the cap";
    for (const auto& [name, object] : TownRewardManager::Get().Objects())
        EXPECT_FALSE(object->Kind() == RewardItemList::kCurrency && object->Id() == CURRENCY_GOLD)
            << "gold past the cap";
    EXPECT_EQ(town.gold, kMaxGold);
}

}  // namespace reward_shown_scenario
