// The game and its local server quit and started again, as a player of the run command does: a new
// player buys a green dragon in the shop, keeps its offered name and sets it down, opens a gift box
// from the inventory, and buys two gold mines and sets them down; then the server restarts on
// the same data folder and the game on the same Documents. The returning player is not asked for a
// nickname and finds the dragon with its name where it stood, both mines, the box's own gifts and
// the gold less exactly the prices the shop showed, and the hatchling it fed at the level and XP the
// feeds showed, the hearts they cost gone; a friend tapped in the friend list is the town visited.
// Every paid confirmation is tapped twice.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TownNumbers.h"

namespace restart_scenario {
constexpr int32_t kGreenDragonRow = 2022, kGoldMineRow = 2004, kGoldMine = 1002;
constexpr int32_t kGiftBox = 3002, kPotion = 3005, kCherryTree = 1004;
constexpr int32_t kElin = 20006;    // the fifth friend of the list, level 15
constexpr int32_t kHatchling = 13;  // 小不点, level 1

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }

int32_t HeldItems(int32_t itemId) {
    const auto found = Own().items.find(itemId);
    return found == Own().items.end() || !found->second ? 0 : found->second->count;
}

// Where the town has the field object, as (x, y).
std::pair<int32_t, int32_t> Cell(const FieldObjectData& object) { return {object.posX, object.posY}; }

// The field object the dragon lives in; null when none holds it.
const FieldObjectData* HomeOf(int32_t dragonNo) {
    for (const auto& [number, object] : Own().fieldObjects) {
        if (object && object->dragonNo == dragonNo) return object.get();
    }
    return nullptr;
}

// What the first run left, as the returning player must find it.
struct Kept {
    int32_t account = 0;
    int32_t dragonNo = -1;
    std::string name;
    std::pair<int32_t, int32_t> dragonCell;
    std::map<int32_t, std::pair<int32_t, int32_t>> mines;  // object number -> cell
    int32_t gold = 0;
    int32_t boxes = 0, potions = 0, trees = 0;
    int32_t hearts = 0;
    std::pair<int32_t, int32_t> hatchling;  // level, XP
};

// The order waiting on the field is confirmed twice; the one new number the server gave, or -1.
int32_t ConfirmAndFindNew(ScenarioDriver& game, const std::function<std::set<int32_t>()>& numbers) {
    const std::set<int32_t> held = numbers();
    int32_t added = -1;
    if (!TapPlacementConfirmTwice(game) ||
        !game.WaitUntil([&] { return (added = NewNumber(held, numbers())) > 0; }) || !game.StepFrames(10))
        return -1;
    return added;
}

void BuyAndNameTheGreenDragon(ScenarioDriver& game, Kept& kept) {
    ASSERT_TRUE(OpenShopTab(game, 0));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_" + std::to_string(kGreenDragonRow)));
    ASSERT_TRUE(game.WaitForScene(SceneDragonNewName::kSceneName));
    kept.name = TextInputBridge::Get().Text(TextField::DragonNewName);
    EXPECT_EQ(kept.name, "绿龙") << "the row's name, offered and kept";
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    ASSERT_TRUE(game.StepFrames(40));
    const int32_t price = GameStateManager::Get().GetShopItemPrice(kGreenDragonRow);
    EXPECT_EQ(price, 1500);
    const int32_t gold = Own().gold;
    kept.dragonNo = ConfirmAndFindNew(game, DragonNumbers);
    ASSERT_GT(kept.dragonNo, 0) << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_EQ(CountRequests(game, "shop/buynplace_dragon"), 1) << "tapped twice, bought once";
    EXPECT_EQ(Own().GetDragonData(kept.dragonNo)->name, kept.name);
    EXPECT_EQ(Own().GetDragonData(kept.dragonNo)->race, 1) << "the green row's race";
    EXPECT_EQ(Own().gold, gold - price);
    const FieldObjectData* home = HomeOf(kept.dragonNo);
    ASSERT_NE(home, nullptr);
    kept.dragonCell = Cell(*home);
    EXPECT_FALSE(game.SaveShot("RestartScenario.GreenDragonStands").empty());
}

void BuyAGoldMine(ScenarioDriver& game, Kept& kept) {
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(OpenShopTab(game, 1));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_" + std::to_string(kGoldMineRow)));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    ASSERT_TRUE(game.StepFrames(40));
    const int32_t price = GameStateManager::Get().GetShopItemPrice(kGoldMineRow);
    const int32_t gold = Own().gold;
    const int32_t mine = ConfirmAndFindNew(game, FieldObjectNumbers);
    ASSERT_GT(mine, 0) << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_EQ(Own().GetFieldObjectData(mine)->masterObjectId, kGoldMine);
    EXPECT_EQ(Own().gold, gold - price) << "the price the shop showed";
    kept.mines[mine] = Cell(*Own().GetFieldObjectData(mine));
}

void OpenTheGiftBox(ScenarioDriver& game, Kept& kept) {
    const int32_t boxes = HeldItems(kGiftBox), potions = HeldItems(kPotion), trees = HeldItems(kCherryTree);
    const int32_t gold = Own().gold, energy = Own().energy;
    ASSERT_GE(boxes, 1);
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    ASSERT_TRUE(game.Tap(InventoryCellName(kGiftBox)));
    ASSERT_TRUE(game.WaitForScene("InventoryPopup"));
    ASSERT_TRUE(TapWidgetTwice(game, "btn_yes"));
    ASSERT_TRUE(game.WaitUntil([&] { return HeldItems(kGiftBox) == boxes - 1; }, 300))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.WaitUntil(Idle, 300));
    EXPECT_FALSE(game.SaveShot("RestartScenario.GiftBoxOpened").empty());
    EXPECT_EQ(CountRequests(game, "inven/use"), 1) << "tapped twice, used once";
    EXPECT_EQ(Own().gold, gold + 5000) << "the box's own gold";
    EXPECT_EQ(HeldItems(kPotion), potions + 1);
    EXPECT_EQ(HeldItems(kCherryTree), trees + 2);
    EXPECT_EQ(Own().energy, energy) << "no energy from a gift box";
    kept.boxes = HeldItems(kGiftBox);
    kept.potions = HeldItems(kPotion);
    kept.trees = HeldItems(kCherryTree);
    ASSERT_TRUE(BackToField(game));
}

// Three feeds of the hatchling from its menu: two of level 1 (5 XP, 1 heart each) complete the level,
// one of level 2 (8 XP, 2 hearts) follows. The store keeps what the screen shows.
void FeedTheHatchling(ScenarioDriver& game, Kept& kept) {
    ASSERT_TRUE(OpenADragonMenu(game, kHatchling));
    const DragonData* dragon = Own().GetDragonData(kHatchling);
    ASSERT_NE(dragon, nullptr);
    ASSERT_EQ(dragon->level, 1);
    const int32_t hearts = Own().hearts;
    for (int feed = 0; feed < 3; ++feed) {
        ASSERT_TRUE(game.Tap("FeedButton_MainField"));
        ASSERT_TRUE(game.StepFrames(4));
    }
    EXPECT_EQ(std::pair(dragon->level, dragon->xp), std::pair(2, 8)) << "what the screen shows";
    EXPECT_EQ(Own().hearts, hearts - 4);
    // The level-up's batch goes at once, the last feed's a second later.
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "dragon/heart") == 2 && Idle(); }, 300))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_FALSE(game.SaveShot("RestartScenario.HatchlingFed").empty());
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* record = Dragon(*stored, kHatchling);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::pair(record->GetInt("LEVEL"), record->GetInt("XP")), std::pair(2, 8)) << "the store";
    EXPECT_EQ(stored->GetInt("T", 5), Own().hearts) << "the hearts the screen took";
    kept.hatchling = {dragon->level, dragon->xp};
    GetSceneMainField()->Balloons().CloseDragonMenu();
    ASSERT_TRUE(game.WaitUntil(Idle, 60));
}

void VisitElin(ScenarioDriver& game) {
    GameStateManager& state = GameStateManager::Get();
    SceneMainField* field = GetSceneMainField();
    // The list is asked for anew when the panel opens.
    state.friendListLoaded = false;
    ASSERT_TRUE(game.Tap("FriendPanel_MainField"));
    const std::string slot = "Slot_FriendList_" + std::to_string(kElin);
    ASSERT_TRUE(game.WaitUntil([&] {
        return field->FriendList().Panel() != nullptr &&
               field->FriendList().Panel()->GetChild(slot) != nullptr;
    }));
    ASSERT_TRUE(game.StepFrames(40));
    if (!game.Tap(slot)) {
        ASSERT_TRUE(game.Drag(700, 560, 300, 560));
        ASSERT_TRUE(game.StepFrames(40));
        ASSERT_TRUE(game.Tap(slot));
    }
    ASSERT_TRUE(game.WaitUntil([&] { return state.visiting; }));
    EXPECT_EQ(game.Server()->Log().back().Field("j"), R"({"a":20006})");
    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown("Loading"); }));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(10));
    const TownObject* shown = state.GetCurrentTown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->accountNo, kElin);
    EXPECT_EQ(shown->nickname, "艾琳") << "the friend tapped, not another";
    EXPECT_EQ(shown->level, 15);
    EXPECT_FALSE(game.SaveShot("RestartScenario.ElinsTown").empty());
}

TEST(RestartScenario, WhatWasBoughtNamedSetDownAndOpenedIsThereAfterTheServerAndTheGameRestart) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    Kept first;
    {
        ScenarioDriver game(options);
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        first.account = Own().accountNo;
        FeedTheHatchling(game, first);
        if (HasFatalFailure()) return;
        BuyAndNameTheGreenDragon(game, first);
        if (HasFatalFailure()) return;
        // The box's gold first: two more mines cost more than the dragon left.
        OpenTheGiftBox(game, first);
        if (HasFatalFailure()) return;
        for (int mine = 0; mine < 2; ++mine) {
            BuyAGoldMine(game, first);
            if (HasFatalFailure()) return;
        }
        EXPECT_EQ(CountRequests(game, "shop/buynplace"), 2)
            << "each confirmation tapped twice, each mine bought once";
        ASSERT_EQ(first.mines.size(), 2u) << "a number of its own for each";
        EXPECT_FALSE(game.SaveShot("RestartScenario.MinesStand").empty());
        first.gold = Own().gold;
        first.hearts = Own().hearts;
    }
    ScenarioDriver game(options);
    ASSERT_TRUE(EnterField(game));
    // What the login brought, before any greeting of the arrival adds to it.
    EXPECT_EQ(CountRequests(game, "auth/login"), 1);
    EXPECT_EQ(Own().accountNo, first.account) << "the same account";
    EXPECT_EQ(Own().gold, first.gold) << "the gold less exactly the shown prices, with the box's gold";
    const DragonData* dragon = Own().GetDragonData(first.dragonNo);
    ASSERT_NE(dragon, nullptr) << "the green dragon is still in the town";
    EXPECT_EQ(dragon->name, first.name);
    EXPECT_EQ(dragon->race, 1);
    const FieldObjectData* home = HomeOf(first.dragonNo);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(Cell(*home), first.dragonCell) << "where it was set down";
    for (const auto& [number, cell] : first.mines) {
        const FieldObjectData* mine = Own().GetFieldObjectData(number);
        ASSERT_NE(mine, nullptr) << number;
        EXPECT_EQ(mine->masterObjectId, kGoldMine);
        EXPECT_EQ(Cell(*mine), cell);
    }
    EXPECT_EQ(HeldItems(kGiftBox), first.boxes);
    EXPECT_EQ(HeldItems(kPotion), first.potions);
    EXPECT_EQ(HeldItems(kCherryTree), first.trees);
    const DragonData* fed = Own().GetDragonData(kHatchling);
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(std::pair(fed->level, fed->xp), first.hatchling) << "the growth the feeds showed";
    EXPECT_EQ(Own().hearts, first.hearts) << "and the hearts they cost";
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("RestartScenario.TownAfterTheRestart").empty());
    VisitElin(game);
}
}  // namespace restart_scenario
