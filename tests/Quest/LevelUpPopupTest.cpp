// The town level-up popup over the town field: the bonus of a level whose cash is 0 still flies
// as a count of 0 and is not reported; a second OK pays nothing more.
#include <gtest/gtest.h>

#include <string>

#include "Field/FieldTestSupport.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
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

}  // namespace
