#include "StateTestSupport.h"

#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "State/PlayerStateStartup.h"
#include "UI/TutorialManager.h"

namespace {

class PlayerStateStartupTest : public StateTest {
protected:
    void TearDown() override {
        TutorialManager::Get().Clear();
        ReplyDispatchTable::Get().Clear();
        StateTest::TearDown();
    }
};

TEST_F(PlayerStateStartupTest, RegistersHandlersAndAnswersTutorialQuestions) {
    Store().constants["MAX_LAIR_CNT_IN_TOWN"] = 12;
    Store().quests[4001];
    StartPlayerState();
    EXPECT_EQ(State().constants.MAX_LAIR_CNT_IN_TOWN, 12);
    for (int32_t id : {ProtocolId::AuthLoginAccount, ProtocolId::AuthLogin, ProtocolId::AuthRelogin, ProtocolId::Auth1001,
                       ProtocolId::AuthResume, ProtocolId::AuthWithdrawal}) {
        EXPECT_NE(ReplyDispatchTable::Get().Find(id), nullptr) << id;
    }
    ASSERT_TRUE(TutorialManager::Get().LoadFromText(
        R"({"4001":{"phases":[{"actions":[{"scene":"MainField","type":"FirstQuestNotComplete"}]}]}})"));
    TutorialManager::Get().SetTutorial(4001);
    AddOwnTown();
    EXPECT_FALSE(TutorialHasActionType("FirstQuestNotComplete", 1));  // not an open quest yet
    State().questProgress[4001] = {0, 0};
    EXPECT_TRUE(TutorialHasActionType("FirstQuestNotComplete", 1));
    EXPECT_EQ(TutorialCurrentId(), 4001);
    SetUserSettingIndexed("quest", 4001, "n");
    EXPECT_FALSE(TutorialHasActionType("FirstQuestNotComplete", 0));  // a new quest's mark counts
}

}  // namespace
