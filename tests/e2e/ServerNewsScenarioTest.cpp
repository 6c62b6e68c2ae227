// What the server tells with a reply besides its answer, as a player meets it on the sample town:
// a won battle moves the quest the store counted it for, on screen at once (the quest list's counts
// and price), and no quest the store has not opened is offered; a share keeps the town's buffs (the
// next harvest floats what the server pays) and its gold and rubies show on the HUD at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "App/UserSettingsStore.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "State/Buff.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace {

// The open quests the store lists at a login, as "id:count1,count2" texts in id order.
std::vector<std::string> StoredQuests(const PropertyTree& login) {
    std::vector<std::string> open;
    const PropertyTree* quests = login.GetObject("QUEST");
    std::vector<std::string> keys;
    if (quests != nullptr) quests->GetKeys(keys);
    for (const std::string& key : keys)
        open.push_back(key + ":" + std::to_string(quests->GetInt(key, 0)) + "," +
                       std::to_string(quests->GetInt(key, 1)));
    return open;
}

// The same of the client's quest table.
std::vector<std::string> ShownQuests() {
    std::vector<std::string> open;
    for (const auto& [questId, counts] : GameStateManager::Get().questProgress)
        open.push_back(std::to_string(questId) + ":" + std::to_string(counts.size() > 0 ? counts[0] : 0) +
                       "," + std::to_string(counts.size() > 1 ? counts[1] : 0));
    return open;
}

std::string TextIn(const ScenarioDriver& game, const char* panel, const char* child) {
    const UIElement* holder = game.FindWidget(panel);
    const UIElement* found = holder != nullptr ? SceneManager::FindChildByName(holder, child, true) : nullptr;
    return found != nullptr ? found->GetText() : std::string("(none)");
}

// The HUD's figure, shown or slid away.
std::string HudText(const char* name) {
    const UIElement* found = SceneManager::FindChildByName(GetSceneMainField(), name, true);
    return found != nullptr ? found->GetText() : std::string("(none)");
}

struct RewardItemKey {
    int kind;
    int id;
};

// How much of a reward the stored town holds: gold, an inventory row, a dragon ball or a
// collection item.
int StoredCount(const PropertyTree& login, const RewardItemKey& key) {
    switch (key.kind) {
        case 5:
            return key.id == 0 ? login.GetInt("T", 2) : -1;
        case 1:
        case 6:
            return Held(login, key.kind, key.id);
        case 3: {
            const PropertyTree* balls = login.GetObject("DRAGON_BALL");
            const std::string id = std::to_string(key.id);
            return balls != nullptr && balls->HasKey(id) ? balls->GetInt(id) : 0;
        }
        case 4:
            for (int i = 0, size = login.GetArraySize("COLLECTION_ITEMS"); i < size; ++i) {
                const PropertyTree* item = login.GetObject("COLLECTION_ITEMS", i);
                if (item->GetInt("COLLECTION_ITEM_ID") == key.id) return item->GetInt("CNT");
            }
            return 0;
        default:
            return -1;
    }
}

const TownRewardObject* GoldDrop() {
    for (const auto& [name, drop] : TownRewardManager::Get().Objects()) {
        if (drop->Kind() == 5 && drop->Id() == 0) return drop.get();
    }
    return nullptr;
}

TEST(ServerNewsScenario, AWonBattleMovesTheQuestOnScreenAsTheStoreCountsIt) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    // The quests offered are the store's: 初战 (4003) is not open there, so it is nowhere here.
    EXPECT_EQ(ShownQuests(), StoredQuests(*stored));
    EXPECT_EQ(game.FindWidget("Slot_Quest_4003"), nullptr);
    ASSERT_EQ(StoredQuests(*stored), (std::vector<std::string>{"4001:3,0", "4002:0,1"}));

    // 装饰小镇 (4002) wants two slimes beaten; the first enemy is the slime.
    const std::unique_ptr<PropertyTree> before = std::move(stored);
    ASSERT_TRUE(OpenStartItems(game));
    ASSERT_TRUE(game.Tap("btn_start"));
    // The victory chests: a touch opens them, OK collects them, and each says what it brings.
    ASSERT_TRUE(game.WaitForScene(SceneMissionBattleResult::kSceneName, 3000));
    ASSERT_TRUE(game.StepFrames(20));
    ASSERT_TRUE(game.TapAt(100, 100));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("btn_ok") != nullptr; }, 300));
    ASSERT_TRUE(game.Tap("btn_ok"));
    std::vector<std::string> chests;  // kind/id and the amount a chest says
    const std::vector<RewardItem>& boxes = SceneMissionBattle::Get().rewardItems;
    for (size_t i = 0; i < boxes.size(); ++i) {
        const UIElement* box = game.FindWidget("pnl_itembox_" + std::to_string(i));
        const UIElement* amount =
            box != nullptr ? SceneManager::FindChildByName(box, "txt_amount", true) : nullptr;
        chests.push_back(std::to_string(boxes[i].kind) + "/" + std::to_string(boxes[i].id) + " " +
                         (amount != nullptr ? amount->GetText() : "(none)"));
    }
    game.SaveShot("ServerNewsScenario.VictoryChestsCollected");
    ASSERT_TRUE(BackOnTheField(game));
    stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    // Each chest said what the store gained of its reward.
    std::vector<std::string> gained;
    for (const RewardItemKey& key : {RewardItemKey{1, 1004}, {3, 7001}, {4, 8001}, {5, 0}, {6, 3001}})
        gained.push_back(std::to_string(key.kind) + "/" + std::to_string(key.id) + " +" +
                         std::to_string(StoredCount(*stored, key) - StoredCount(*before, key)));
    EXPECT_EQ(chests, gained);
    // The battle's prizes hold a cherry tree (装饰小镇's first condition) and its slime the second:
    // the quest is met in the store, and on the strip at once.
    EXPECT_EQ(StoredQuests(*stored), (std::vector<std::string>{"4001:3,0", "4002:1,2"}));
    EXPECT_EQ(ShownQuests(), StoredQuests(*stored)) << "the finish's reply moved the quest";
    ASSERT_TRUE(game.WaitUntil([] { return GetUserSettingIndexed("quest", 4002) == "c"; }, 120));

    // What the player reads in its information: both counts met, a finish button and no ruby price.
    ASSERT_TRUE(game.StepFrames(60));  // the field back from the battle takes touches again
    ASSERT_TRUE(game.Tap("Slot_Quest_4002"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("CompleteButton_QuestList") != nullptr; }, 120));
    EXPECT_EQ(TextIn(game, "Cond1Panel_QuestList", "progress_count"), "1/1");
    EXPECT_EQ(TextIn(game, "Cond2Panel_QuestList", "progress_count"), "2/2");
    EXPECT_EQ(game.FindWidget("CashFinishPanel_QuestList"), nullptr) << "nothing left to pay for";
    game.SaveShot("ServerNewsScenario.QuestMetByABattle");
}

TEST(ServerNewsScenario, AShareKeepsTheBuffsAndItsRewardShowsOnTheHudAtOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::vector<Buff> buffsBefore = GameStateManager::Get().buffs;
    ASSERT_FALSE(buffsBefore.empty()) << "the sample login announces buffs";

    // Left alone for ten seconds, the field offers its picture to share; the player shares it.
    ASSERT_TRUE(game.Drag(480, 300, 470, 300, 4));
    ASSERT_TRUE(game.StepFrames(10000 / 16 + 20));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("ShareToWXFC") != nullptr; }, 120));
    ASSERT_TRUE(game.Tap("ShareToWXFC"));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "event/share_to_weixin") == 1 && Idle(); }));
    ASSERT_TRUE(game.StepFrames(2));
    std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), 5200) << "the share's 200 gold";
    EXPECT_EQ(HudText("money"), FormatNumberWithCommas(stored->GetInt("T", 2), kNumberPlain));
    EXPECT_EQ(HudText("cash_count"), FormatNumberWithCommas(stored->GetInt("T", 3), kNumberPlain));
    EXPECT_EQ(GameStateManager::Get().buffs.size(), buffsBefore.size()) << "the town's buffs are still on";

    // A touch brings the HUD back; the share's gold has flown off. The ready gold mine then floats
    // what the server pays for it with the town's buffs, and the HUD ends on the store's gold.
    ASSERT_TRUE(game.Drag(480, 300, 470, 300, 4));
    ASSERT_TRUE(game.WaitUntil([] { return TownRewardManager::Get().Objects().empty(); }, 900));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("money") != nullptr; }, 120));
    EXPECT_EQ(game.FindWidget("money")->GetText(), "5,200");
    const RanchOnTileObjectInstance* mine = SceneMainField::Get().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(TapObjectOnField(game, *mine));
    ASSERT_TRUE(
        game.WaitUntil([] { return GoldDrop() != nullptr && GoldDrop()->CountWidget() != nullptr; }, 240));
    EXPECT_EQ(GoldDrop()->CountWidget()->GetChild("txt_count")->GetText(), "+241 !");
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("money")->GetText() == "5,441"; }, 900));
    stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), 5441) << "200 + 40 + 1 for the mine";
    game.SaveShot("ServerNewsScenario.HarvestAfterAShare");
}

}  // namespace
