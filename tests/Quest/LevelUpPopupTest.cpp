// The town level-up popup over the town field: the bonus of a level whose cash is 0 still flies
// as a count of 0 and is not reported; a second OK pays nothing more. The bonus it shows and flies is
// what the purses took with the reply that raised the level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/ServerMessageHandlerShare.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "State/GameStateManager.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

class LevelUpPopup : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        ReopenFieldWith([] { SceneLevelUp::Register(TestAllFieldViews()); });
    }
    void TearDown() override {
        RewardItemList::Get().Clear();
        FieldShownOnServerTest::TearDown();
    }
    static SceneLevelUp& Popup() { return SceneLevelUp::Get(); }
    void Open(int32_t level) {
        Popup().level = level;
        SceneManager::Get().OpenScene(SceneLevelUp::kName);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneLevelUp::kName));
    }
    static int Reports() {
        int found = 0;
        for (const std::string& line : AnalyticsLog::Get().Lines())
            found += line.find("升级奖励") != std::string::npos;
        return found;
    }
};

TEST_F(LevelUpPopup, BonusesFlyWhateverTheirCountAndOnlyCashIsReported) {
    struct Case {
        int32_t level;
        int32_t cash;
        int32_t gold;
        int reports;
    };
    // The sample levels: level 1 pays nothing, level 4 pays 3 rubies and 2,000 gold.
    for (const Case c : {Case{1, 0, 0, 0}, Case{4, 3, 2000, 1}}) {
        SCOPED_TRACE(c.level);
        TownRewardManager::Get().ClearRewards();
        AnalyticsLog::Get().Clear();
        Open(c.level);
        EXPECT_EQ(SceneManager::FindChildByName(&Popup(), "level", true)->GetText(),
                  "+ " + std::to_string(c.level));
        Popup().MsgProc("OKButton_LevelUp", 2, nullptr);
        Popup().MsgProc("OKButton_LevelUp", 2, nullptr);
        const std::vector<TownRewardManager::Drop>& flying = TownRewardManager::Get().QueuedRewards();
        ASSERT_EQ(flying.size(), 2u) << "one cash and one gold entry, once";
        EXPECT_EQ(flying[0].id, 1);
        EXPECT_EQ(flying[0].count, c.cash);
        EXPECT_EQ(flying[1].id, 0);
        EXPECT_EQ(flying[1].count, c.gold);
        EXPECT_EQ(Reports(), c.reports);
        SceneManager::Get().CloseScene(SceneLevelUp::kName, true);
        SceneManager::Get().ProcessCommands();
    }
}

// The reply that takes the town from level 3 to 4 (bonus: 3 rubies, 2,000 gold), its status array
// holding the purses as the server books the bonus (within their caps), with the purses far below,
// part of the bonus below and at their caps: the popup reads and flies what the purses gained, where
// it read "♦+3, +2000" at the caps while the store kept its gold and rubies. The notification's
// level coming again with a later reply takes nothing more.
TEST_F(LevelUpPopup, TheBonusShownIsWhatThePursesTookWithTheReplyThatRaisedTheLevel) {
    RegisterShareReplyHandler();
    RegisterAuthReplyHandlers();
    TownObject& own = OwnTown();
    const struct {
        const char* label;
        int32_t gold;
        int32_t cash;
        int32_t goldTaken;
        int32_t cashTaken;
    } cases[] = {
        {"far below the caps", 5000, 50, 2000, 3},
        {"part of the bonus below the caps", kMaxGold - 500, kMaxCash - 1, 500, 1},
        {"at the caps", kMaxGold, kMaxCash, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TownRewardManager::Get().ClearRewards();
        own.level = 3;
        own.gold = c.gold;
        own.cash = c.cash;
        own.levelBonusTaken.clear();
        const auto held = [&](int32_t purse, int32_t bonus, int64_t cap) {
            return std::to_string(std::min<int64_t>(cap, int64_t{purse} + bonus));
        };
        const std::string reply = R"({"S":0,"D":{"T":[4,0,)" + held(c.gold, 2000, kMaxGold) + "," +
                                  held(c.cash, 3, kMaxCash) + R"(,20,100,-1,1,0]},"U":4})";
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(reply));
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::EventShareToWeixin, tree, reply);
        ASSERT_EQ(own.level, 4);
        // The same level told again with the next reply is no new level.
        PropertyTree again;
        ASSERT_TRUE(again.Parse(reply));
        ServerMessageHandler::Get().DispatchResponse(ProtocolId::EventShareToWeixin, again, reply);
        Open(4);
        EXPECT_EQ(SceneManager::FindChildByName(&Popup(), "reward_gold", true)->GetText(),
                  "+ " + std::to_string(c.goldTaken));
        EXPECT_EQ(SceneManager::FindChildByName(&Popup(), "reward_cash", true)->GetText(),
                  "+ " + std::to_string(c.cashTaken));
        Popup().MsgProc("OKButton_LevelUp", 2, nullptr);
        const std::vector<TownRewardManager::Drop>& flying = TownRewardManager::Get().QueuedRewards();
        ASSERT_EQ(flying.size(), 2u);
        EXPECT_EQ(flying[0].count, c.cashTaken);
        EXPECT_EQ(flying[1].count, c.goldTaken);
        SceneManager::Get().CloseScene(SceneLevelUp::kName, true);
        SceneManager::Get().ProcessCommands();
    }
    // A level no reply of this run raised (a login names it) shows the level's bonus.
    own.levelBonusTaken.clear();
    Open(4);
    EXPECT_EQ(SceneManager::FindChildByName(&Popup(), "reward_gold", true)->GetText(), "+ 2000");
}

}  // namespace
