// The quest replies: quest/reward (10000) pays the items its REWARD lists and nothing past its
// bounds; quest/unlock (10001) marks the field's kept quest paid and plays its finish dialogue, and
// a refusal changes nothing.
#include "App/UserSettingsStore.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Quest/QuestTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/ItemCount.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

class QuestRepliesTest : public QuestSceneTest {
protected:
    // Returns the handler's own status, which the tests compare with the reply's S, or with -999
    // for a list that is too long.
    int Reward(const std::string& json) {
        return HandleQuestReward(TestAllFieldViews(), ServerMessageHandler::Get(), *Json(json));
    }
    int Unlock(const std::string& json) {
        return HandleQuestUnlock(TestAllFieldViews(), ServerMessageHandler::Get(), *Json(json));
    }

    // Uses find because operator[] would add an entry for a missing id and upset the size check in
    // the reward test. A missing id reads as 0.
    int32_t ItemCount(int32_t id) const {
        const auto found = town->items.find(id);
        return found == town->items.end() ? 0 : found->second->count;
    }
    int32_t CollectionCount(int32_t id) const {
        const auto found = town->collectionItems.find(id);
        return found == town->collectionItems.end() ? 0 : found->second->count;
    }
    int32_t BallCount(int32_t id) const {
        const auto found = town->dragonBalls.find(id);
        return found == town->dragonBalls.end() ? 0 : found->second->count;
    }
};

struct RewardCase {
    const char* label;
    const char* reply;
    int status;
    int32_t gold;  // after the reply (5000 before)
    int32_t items1005, collection8001, ball7001;
};

// In the first case the status array moves gold from 5000 to 6000 and the two "1005" ids make one
// item entry with a count of 2. The refusal carries similar data, yet gold stays at 5000 and no
// ball is added.
TEST_F(QuestRepliesTest, QuestRewardPaysWhatItsReplyLists) {
    // The separator is wrapped in std::string because two plain character pointers cannot be
    // added. The result is an array of 65 ids.
    const std::string bigList = [] {
        std::string ids = "[";
        for (int i = 0; i < 65; ++i) ids += std::string(i ? "," : "") + "\"1005\"";
        return ids + "]";
    }();
    // The status array here would set gold to 9000, but the case expects 5000, so the long list
    // has to be rejected before any part of the reply is applied.
    const std::string oversized =
        R"({"S":0,"D":{"T":[5,120,9000,50,20,100,-1,1,0],"REWARD":{"REWARD_FOBJECT_IDS":)" + bigList + "}}}";
    const RewardCase cases[] = {
        {"everything",
         R"({"S":0,"D":{"T":[5,120,6000,50,20,100,-1,1,0],"REWARD":{"REWARD_FOBJECT_IDS":["1005","1005"],
            "REWARD_COLLECTION_ITEM_IDS":["8001"],"REWARD_DRAGON_BALL_ID":7001}}})",
         0, 6000, 2, 1, 1},
        {"only a ball", R"({"S":0,"D":{"REWARD":{"REWARD_DRAGON_BALL_ID":7001}}})", 0, 5000, 0, 0, 1},
        {"no REWARD: the status array only", R"({"S":0,"D":{"T":[5,120,7000,50,20,100,-1,1,0]}})", 0, 7000, 0,
         0, 0},
        {"no D", R"({"S":0})", 0, 5000, 0, 0, 0},
        {"a refusal",
         R"({"S":-3,"D":{"T":[5,120,6000,50,20,100,-1,1,0],"REWARD":{"REWARD_DRAGON_BALL_ID":7001}}})", -3,
         5000, 0, 0, 0},
        {"ids that do not parse or have no row",
         R"({"S":0,"D":{"REWARD":{"REWARD_FOBJECT_IDS":[1005,"x","","99999","-1"],
            "REWARD_COLLECTION_ITEM_IDS":[8001,"8001x","424242"]}}})",
         0, 5000, 0, 0, 0},
        {"a list past its bound", oversized.c_str(), -999, 5000, 0, 0, 0},
    };
    for (const RewardCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts from the same gold and empty collections, so the counts below come from
        // its own reply alone.
        town->gold = 5000;
        town->items.clear();
        town->collectionItems.clear();
        town->dragonBalls.clear();
        EXPECT_EQ(Reward(c.reply), c.status);
        EXPECT_EQ(town->gold, c.gold);
        EXPECT_EQ(ItemCount(1005), c.items1005);
        EXPECT_EQ(CollectionCount(8001), c.collection8001);
        EXPECT_EQ(BallCount(7001), c.ball7001);
        // Two copies of 1005 still make one entry, so the size is 1 whenever any were paid; an
        // entry made for "99999" would show here.
        EXPECT_EQ(town->items.size(), c.items1005 ? 1u : 0u) << "no other entry is added";
    }
}

TEST_F(QuestRepliesTest, QuestUnlockPlaysTheKeptQuestsFinishAndMarksItPaid) {
    // Empties the log first, so that the reports counted at the end come from this unlock.
    AnalyticsLog::Get().Clear();
    SceneMainField::Get().QuestInfo().SetOpenQuestId(4002);
    State().questProgress = {{4002, {0, 0}}};
    SetUserSettingIndexed("quest", 4002, "1");
    // Shown beforehand so that the check further down can tell that the reply hid it.
    Open("Loading");
    EXPECT_EQ(
        Unlock(
            R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0],"UNLOCK_CURRENCY_TYPE":1,"UNLOCK_CURRENCY_AMOUNT":20}})"),
        0);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), SceneNPCTalk::kSceneName);
    EXPECT_EQ(talk->questId, 4002);
    EXPECT_FALSE(talk->start) << "the finish script";
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "unlock");
    EXPECT_EQ(town->cash, 30);
    EXPECT_EQ(SceneManager::Get().FindScene("Loading")->IsShown(), false);
    int reports = 0;
    // Each line naming the quest adds 1, however often the number occurs in it.
    for (const std::string& line : AnalyticsLog::Get().Lines())
        reports += line.find("4002") != std::string::npos;
    EXPECT_EQ(reports, 2) << "the skipped quest bought and the mission completed";
}

// With no D there is no status array to apply, so cash stays at 50, but S is 0 and the kept quest
// is still marked "unlock".
TEST_F(QuestRepliesTest, QuestUnlockWithoutDataStillPlaysTheFinish) {
    SceneMainField::Get().QuestInfo().SetOpenQuestId(4002);
    town->cash = 50;
    EXPECT_EQ(Unlock(R"({"S":0})"), 0);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), SceneNPCTalk::kSceneName);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "unlock");
    EXPECT_EQ(town->cash, 50);
}

// The refusal carries a status array with cash 30, so the unchanged 50 shows that a negative S
// stops the data from being applied. Top() returning to kBase shows that the loading scene opened
// above it is gone.
TEST_F(QuestRepliesTest, ARefusedUnlockChangesNothingAndClosesTheLoadingScreen) {
    SceneMainField::Get().QuestInfo().SetOpenQuestId(4002);
    SetUserSettingIndexed("quest", 4002, "1");
    town->cash = 50;
    Open("Loading");
    EXPECT_EQ(Unlock(R"({"S":-1,"D":{"T":[5,120,5000,30,20,100,-1,1,0]}})"), -1);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), kBase);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "1");
    EXPECT_EQ(town->cash, 50);
    EXPECT_EQ(talk->questId, -1);
}

// The ids and the tile group key are given values other than -1 first, so that the checks show the
// reset reached both scenes.
TEST_F(QuestRepliesTest, AnotherAccountStartsWithNoQuestOnShow) {
    list->shownQuestId = 4002;
    talk->questId = 4002;
    talk->tileGroupKey = 100;
    // Set to true and expected to be true afterwards: the reset has to leave this one alone.
    talk->firstEntry = true;
    ForgetAccountState();
    EXPECT_EQ(list->shownQuestId, -1);
    EXPECT_EQ(talk->questId, -1);
    EXPECT_EQ(talk->tileGroupKey, -1);
    EXPECT_TRUE(talk->firstEntry) << "the login writes it";
}

}  // namespace
