// The money tree of the player's own town, reached by a tap on the field: the board lists the money
// another player hung on it, as the server keeps the hangs, and that player paid for it once. A
// friend's tree whose town's rubies are at their cap takes no hang, and says why.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/StoredTownSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace money_tree_scenario {
constexpr int32_t kOwnTree = 8;           // the sample town's money tree
constexpr int32_t kHangerMember = 40001;  // a player with a town of its own

TEST(MoneyTreeScenario, TheOwnTreesBoardListsTheMoneyAnotherPlayerHungThere) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const int32_t owner = GameStateManager::Get().GetMyTown()->accountNo;

    // Another player hangs 40 cash on the tree; the same hang again waits for the tree's cool-down.
    StoreSession hanger{*game.Server()};
    const std::unique_ptr<PropertyTree> hangerTown = LogIn(hanger, kHangerMember);
    ASSERT_NE(hangerTown, nullptr);
    const std::string hang = R"({"a":)" + std::to_string(owner) + R"(,"n":8,"t":1,"m":40,"s":"Lucky tree"})";
    ASSERT_EQ(hanger.Send("moneytree", "hang", hang)->GetInt("S"), 0);
    EXPECT_EQ(hanger.Send("moneytree", "hang", hang)->GetInt("S"), -1);
    const std::unique_ptr<PropertyTree> paid = LogIn(hanger, kHangerMember);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->GetInt("T", 3), hangerTown->GetInt("T", 3) - 40) << "paid once";

    // The player taps the tree, with nothing ripe on it: its board opens and asks the first page.
    SceneMainField& field = SceneMainField::Get();
    const RanchOnTileObjectInstance* tree = field.Objects().FindObjectByRecordNo(kOwnTree);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->mainImage, nullptr);
    const UIPoint spot = tree->mainImage->GetPosition();
    GetFieldCamera().SetPosition({spot.x, spot.y}, true);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(TapObjectOnField(game, *tree));
    ASSERT_TRUE(game.WaitForScene(SceneMoneyTreeBoard::kName));
    const SceneMoneyTreeBoard& board = SceneMoneyTreeBoard::Get();
    ASSERT_TRUE(game.WaitUntil([&] { return !board.entries.empty(); }, 300));
    EXPECT_EQ(CountRequests(game, "moneytree/history"), 1);
    ASSERT_EQ(board.entries.size(), 1u);
    EXPECT_EQ(board.entries[0].accountNo, hanger.account);
    EXPECT_EQ(board.entries[0].townName, "Sample") << "the hanger's nickname";
    EXPECT_EQ(board.entries[0].message, "Lucky tree");
    EXPECT_EQ(board.entries[0].currencyAmount, 40);
    EXPECT_EQ(board.totalCount, 1);
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("MoneyTreeScenario.Board").empty());

    // The tree's town received the money, as the server keeps it.
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 3), GameStateManager::Get().GetMyTown()->cash + 40);
    ASSERT_NE(FieldObject(*stored, kOwnTree), nullptr);
    EXPECT_EQ(FieldObject(*stored, kOwnTree)->GetInt("MONEYTREE_ACCOUNT_NO"), hanger.account);
}

// The friend's bare tree, its town's rubies at their cap, hung on with the first slot tapped twice in
// each form: the hang is refused before any ruby moves and the player is told why, where the generic
// "请求失败（错误 -1）。" was shown; the list stays open under the alert, the tree stays bare, and
// neither purse changes in the store.
class MoneyTreeScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(MoneyTreeScenarioEveryTap, AHangAtTheOwnersFullPurseIsRefusedWithItsReason) {
    constexpr int32_t kFriend = 20013;  // the last friend of the sample's list
    constexpr size_t kCashSlot = 3;
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    const std::string store = kept.path + "/server";
    SetStatusSlots(store, kFriend, {{kCashSlot, kMaxCash}});
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    const int64_t rubies = StoredFigure(store, account, kCashSlot);
    ASSERT_EQ(own.cash, rubies);
    ASSERT_TRUE(VisitFriend(game, kFriend));
    ASSERT_TRUE(TapFieldRecord(game, kFriendMoneyTreeNo));
    ASSERT_TRUE(game.WaitForScene(SceneMoneyTreeList::kName, 60));
    ASSERT_TRUE(game.StepFrames(5));

    ASSERT_TRUE(TapWidgetTwice(game, "Slot_MoneyTreeList_0", GetParam()));
    ASSERT_TRUE(
        game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneCommonAlert::kName); }, 300));
    ASSERT_TRUE(game.StepFrames(5));
    game.SaveShot(std::string("MoneyTreeScenario.OwnersPurseFull.") +
                  ScenarioDriver::DoubleTapName(GetParam()));
    EXPECT_EQ(CountRequests(game, "moneytree/hang"), 1) << "two taps, one request";
    const auto* alert = SceneManager::Get().GetScene<SceneCommonAlert>(SceneCommonAlert::kName);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertText,
              FormatText(GetText("ServerMessageHandler.0014"), "对方的红宝石已满，现在挂不上。", -7103));
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneMoneyTreeList::kName)) << "the list stays open";
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    const FieldObjectData* tree = shown != nullptr ? shown->GetFieldObjectData(kFriendMoneyTreeNo) : nullptr;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->moneyTreeAccount, -1) << "the tree stays bare";
    EXPECT_EQ(own.cash, rubies);
    EXPECT_EQ(StoredFigure(store, account, kCashSlot), rubies) << "the player's rubies stay";
    EXPECT_EQ(StoredFigure(store, kFriend, kCashSlot), kMaxCash);
}

INSTANTIATE_TEST_SUITE_P(Forms, MoneyTreeScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);
}  // namespace money_tree_scenario
