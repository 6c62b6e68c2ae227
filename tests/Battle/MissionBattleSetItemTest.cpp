#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Battle/BattleScreensTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"

class MissionBattleSetItemTest : public BattleScreensTest {
protected:
    std::vector<QueuedPacket> MissionStarts() const {
        std::vector<QueuedPacket> starts;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            if (packet.messageId == ProtocolId::MissionStart) starts.push_back(packet);
        return starts;
    }
};

TEST_F(MissionBattleSetItemTest, TheItemIndexIsTheWholeNumberAfterThePrefix) {
    const std::pair<const char*, int32_t> cases[] = {
        {"btn_item_0", 0},   {"btn_item_3", 3},   {"btn_item_10", 10}, {"btn_item_", -1},
        {"btn_item_1a", -1}, {"btn_item_-1", -1}, {"btn_start", -1},   {"btn_item_99999999999", -1}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(SceneMissionBattleSetItem::ItemIndexOf(name), index) << name;
}

TEST_F(MissionBattleSetItemTest, PricesShowTheFirstCurrencyAndNeverHearts) {
    struct Case {
        int32_t gold, cash, energy, heart;
        const char* text;
    };
    for (const Case& c : {Case{300, 5, 0, 0, "g 300"}, Case{0, 5, 2, 0, "c 5"}, Case{0, 0, 2, 0, "e 2"},
                          Case{0, 0, 0, 3, ""}, Case{0, 0, 0, 0, ""}}) {
        MissionBattleStartItemMasterRecord row;
        row.try_gold = c.gold;
        row.try_cash = c.cash;
        row.try_energy = c.energy;
        row.try_heart = c.heart;
        EXPECT_EQ(SceneMissionBattleSetItem::PriceText(row), c.text);
    }
}

// An enemy whose fight costs 800 gold and items of 300 gold: the tick needs 1,100 gold.
TEST_F(MissionBattleSetItemTest, At1000GoldA300GoldItemIsRefusedWithTheGoldShortage) {
    Store().battleEnemies[kEnemyId].try_gold = 800;
    town->gold = 1000;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");  // 1001: 300 gold
    ASSERT_NE(ItemCheck(0), nullptr);
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    const PopupRequest* shown = ShownPopup();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title, GetText("SceneMissionBattleSetItem", 0));
}

TEST_F(MissionBattleSetItemTest, At1100GoldTwo300GoldItemsAreBothTicked) {
    Store().battleEnemies[kEnemyId].try_gold = 800;
    town->gold = 1100;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");
    EXPECT_TRUE(ItemCheck(0)->IsRender());
    // The test does not add prices up: a second 300-gold item can be ticked too.
    Click(*popup, "btn_item_2");
    EXPECT_TRUE(ItemCheck(2)->IsRender());
    EXPECT_EQ(ShownPopup(), nullptr);
    EXPECT_EQ(popup->TickedItems(), (std::vector<std::string>{"1001", "1003"}));
}

TEST_F(MissionBattleSetItemTest, ClickingATickedItemUnticksIt) {
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_3");  // 1004: 2 energy
    ASSERT_TRUE(ItemCheck(3)->IsRender());
    Click(*popup, "btn_item_3");
    EXPECT_FALSE(ItemCheck(3)->IsRender());
}

TEST_F(MissionBattleSetItemTest, ClicksBeforeTheBounceEndsDoNothing) {
    OpenPopup();
    Click(*popup, "btn_item_0");
    Click(*popup, "btn_start");
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    EXPECT_TRUE(MissionStarts().empty());
}

TEST_F(MissionBattleSetItemTest, StartSendsTheTickedIdsOnceAndOpensLoading) {
    town->gold = 5000;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_0");
    Click(*popup, "btn_item_2");
    Click(*popup, "btn_start");
    Click(*popup, "btn_start");
    const std::vector<QueuedPacket> starts = MissionStarts();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].body, R"({"n":7,"m":0,"e":6001,"p":"1001,1003"})");
    EXPECT_TRUE(result->bonusBox) << "1001 earns the bonus box";
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack("Loading"));
}

TEST_F(MissionBattleSetItemTest, AnItemPastTheTenthIsTheOneItsButtonNames) {
    // Eleven items: the eleventh button is item 1011, not the first one again.
    for (int32_t id = 1006; id <= 1011; ++id) {
        MissionBattleStartItemMasterRecord& row = Store().battleStartItems[id];
        row.name = "extra";
        row.try_energy = 1;
    }
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_item_10");
    EXPECT_TRUE(ItemCheck(10)->IsRender());
    EXPECT_FALSE(ItemCheck(0)->IsRender());
    EXPECT_EQ(popup->TickedItems(), std::vector<std::string>{"1011"});
}

TEST_F(MissionBattleSetItemTest, TheFightTitleFollowsTheReplyAndClosesThePopup985MsLater) {
    State().constants.MISSION_T_VALUE = 30;
    OpenPopup();
    SettlePopup();
    Click(*popup, "btn_start");
    popup->OnMissionStarted();
    now += 29;
    popup->OnUpdate();
    EXPECT_EQ(popup->popupPhase, 2) << "MISSION_T_VALUE has not passed";
    now += 1;
    popup->OnUpdate();
    ASSERT_EQ(popup->popupPhase, 3);
    const int64_t titleStart = now;
    while (popup->popupPhase != -1 && now - titleStart < 2000) DrawPopup(1);
    EXPECT_EQ(now - titleStart, 985);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneMissionBattleSetItem::kSceneName));
}
