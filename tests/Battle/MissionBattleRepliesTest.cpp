// The mission replies: a script that starts the fight, a finish that pays the battle and opens the
// result, and the failed or damaged replies that take the player back to the town field.
#include <gtest/gtest.h>

#include "Battle/BattleTestSupport.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

// Feeds replies straight to the battle's handlers and looks at the status they return and at the
// scene, fighters and town they leave behind.
class MissionRepliesTest : public BattleSceneTest {
protected:
    int Start(const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json)) << json;
        return HandleMissionStart(ServerMessageHandler::Get(), reply);
    }
    // Unlike the start, the finish also takes the field views, since what it pays appears on the
    // town field.
    int Finish(const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json)) << json;
        return HandleMissionFinish(TestAllFieldViews(), ServerMessageHandler::Get(), reply);
    }
    void ExpectBackOnTheField(const char* what) {
        // The fighters are checked before the queue is processed, so the handler itself has to
        // clear both slots. The change of scene is merely queued at that point and takes effect
        // with ProcessCommands.
        EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr) << what;
        EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr) << what;
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField") << what;
    }
    // Opens a fresh battle from the field.
    void Reopen() {
        // A battle still on the stack is first replaced by the field, so that Open really opens it
        // again and does not meet a scene that is already there.
        if (SceneManager::Get().IsOnStack(SceneMissionBattle::kSceneName)) {
            SceneManager::Get().ReplaceScene("MainField");
            SceneManager::Get().ProcessCommands();
        }
        Open();
    }
};

// A complete start reply with a single turn: the dragon's hit of 300 takes the enemy from 300 to
// 0, which agrees with the winner it names.
constexpr const char* kGoodStartReply =
    R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":5,"ENEMY_FULL_HP":300,"WIN":"DRAGON",)"
    R"("TURN_01":{"ACTION":"DRAGON_BREATH_2","DRAGON_ATTACK":300,"DRAGON_HP":5,"ENEMY_ATTACK":0,"ENEMY_HP":0,)"
    R"("HIT_DROP":{"OBJECT_KIND":99,"REF_ID":0,"CNT":0}}}}})";

TEST_F(MissionRepliesTest, TheScriptSetsBothFightersFullHitPoints) {
    Open();
    EXPECT_EQ(Start(kGoodStartReply), 0);
    EXPECT_EQ(BattleCombatantPair::Get().Player()->fullHp, 5);
    EXPECT_EQ(BattleCombatantPair::Get().Player()->hp, 5);
    EXPECT_EQ(BattleCombatantPair::Get().Player()->hpStep, 1) << "a small full HP still steps";
    EXPECT_EQ(BattleCombatantPair::Get().Enemy()->fullHp, 300);
    // The key TURN_01 yields one turn, whose action text is split into the breath code and the
    // digit 2.
    ASSERT_EQ(battle->turns.size(), 1u);
    EXPECT_EQ(battle->turns[0].action, MissionBattleTurn::kDragonBreath);
    EXPECT_EQ(battle->turns[0].actionDigit, 2);
    // "WIN":"DRAGON" is stored as 0.
    EXPECT_EQ(battle->scriptWinner, 0);
}

// A refusal passes the server's own status through, here 12, while a reply with status 0 and
// unusable content becomes kDamagedReply. Both take the same way back to the field.
TEST_F(MissionRepliesTest, FailedAndDamagedStartsEndOnTheField) {
    struct Case {
        const char* reply;
        int status;
        const char* what;
    };
    const Case cases[] = {
        {R"({"S":12,"D":{}})", 12, "a refusal"},
        {R"({"S":0,"D":{}})", kDamagedReply, "no RESULT"},
        {R"({"S":0})", kDamagedReply, "no data"},
        {R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":0,"ENEMY_FULL_HP":300}}})", kDamagedReply, "HP 0"},
        {R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":100,"ENEMY_FULL_HP":-4}}})", kDamagedReply, "negative HP"},
        {R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":100,"ENEMY_FULL_HP":300,"TURN_1":[1]}}})", kDamagedReply,
         "a turn that is no object"},
    };
    for (const Case& c : cases) {
        // A failed start has emptied the fighter slots and left the battle, so each case needs a
        // newly opened one.
        Reopen();
        EXPECT_EQ(Start(c.reply), c.status) << c.what;
        ExpectBackOnTheField(c.what);
    }
}

TEST_F(MissionRepliesTest, AFinishPaysTheBattleAndOpensTheResult) {
    Open();
    ASSERT_EQ(Start(kGoodStartReply), 0);
    battle->SetPhase(EnemyDown);
    // The drops are kept by a singleton and summed up below, so earlier ones must be gone before
    // the finish adds its own.
    TownRewardManager::Get().ClearRewards();
    // The dragon's home on the field, where what the battle pays drops.
    constexpr int32_t kHome = 31;
    auto home = std::make_unique<FieldObjectData>();
    home->number = kHome;
    home->dragonNo = kDragonNo;
    town->fieldObjects[kHome] = std::move(home);
    const int32_t goldBefore = town->gold;
    // The reply mixes what the battle pays in different ways: one hit drop, four rewards of which
    // two become boxes, town XP and the dragon's new record.
    const std::string reply =
        R"({"S":0,"D":{"HITDROP":{"0":{"OBJECT_KIND":5,"REF_ID":0,"CNT":30}},)"
        R"("REWARD":{"a":{"OBJECT_KIND":5,"REF_ID":0,"CNT":100},"b":{"OBJECT_KIND":11,"REF_ID":-1,"CNT":8},)"
        R"("c":{"OBJECT_KIND":98,"REF_ID":0,"CNT":1},"d":{"OBJECT_KIND":5,"REF_ID":1,"CNT":2}},)"
        R"("REWARD_TOWN_XP":15,"DRAGON_INFO":{"LEVEL":13,"XP":40}}})";
    EXPECT_EQ(Finish(reply), 0);
    // The entries "a" and "d" become boxes, in that order. The 30 gold of the hit drop is not
    // among them, so box 0 shows 100 and not 130.
    ASSERT_EQ(battle->rewardItems.size(), 2u) << "boxes: no town XP, no kind 98";
    EXPECT_EQ(battle->rewardItems[0].count, 100);
    EXPECT_EQ(battle->rewardItems[1].id, 1);
    const DragonData& dragon = *town->dragons[kDragonNo];
    EXPECT_EQ(dragon.level, 13);
    EXPECT_EQ(dragon.xp, 40);
    // Wins are counted per enemy id. The finish itself carries no such count, so the handler adds
    // it.
    EXPECT_EQ(dragon.missionWins.at(kEnemyId), 1) << "a won battle counts";
    EXPECT_TRUE(battle->turns.empty());
    // The amounts arrive with a status array (none in this reply); what the battle pays drops at
    // the dragon's home: the hit's 30 gold and the reward's 100 as one pile, the 2 rubies apart.
    EXPECT_EQ(town->gold, goldBefore);
    // Sums the counts of matching drops at the dragon's home, so the result does not depend on how
    // many piles an amount is split into.
    const auto dropped = [](int32_t kind, int32_t id) {
        int32_t count = 0;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
            if (drop.objectNo == kHome && drop.kind == kind && drop.id == id) count += drop.count;
        return count;
    };
    // 30 gold from the hit drop and 100 from the reward make 130.
    EXPECT_EQ(dropped(5, 0), 130);
    EXPECT_EQ(dropped(5, 1), 2);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MissionBattleResult");
    EXPECT_NE(BattleCombatantPair::Get().Player(), nullptr) << "the result screen takes the fighters";
}

TEST_F(MissionRepliesTest, FailedAndDamagedFinishesEndOnTheField) {
    struct Case {
        const char* reply;
        int status;
        const char* what;
    };
    const Case cases[] = {
        {R"({"S":3})", 3, "a refusal"},
        {R"({"S":0})", kDamagedReply, "no data"},
        {R"({"S":0,"D":{"REWARD":{}}})", kDamagedReply, "no DRAGON_INFO"},
        {R"({"S":0,"D":{"REWARD":{},"DRAGON_INFO":{"XP":40}}})", kDamagedReply,
         "a DRAGON_INFO without LEVEL"},
        {R"({"S":0,"D":{"REWARD":{},"DRAGON_INFO":{"LEVEL":13}}})", kDamagedReply,
         "a DRAGON_INFO without XP"},
    };
    // A reference to the town's own record, so the checks in the loop read what the town holds
    // after each finish.
    const DragonData& dragon = *town->dragons[kDragonNo];
    const int32_t level = dragon.level;
    const int32_t xp = dragon.xp;
    // If the dragon already had level 13 or XP 40, a handler that wrote half a record before
    // refusing it would go unnoticed.
    ASSERT_NE(level, 13) << "the damaged replies' level must differ from the dragon's own";
    ASSERT_NE(xp, 40);
    for (const Case& c : cases) {
        Reopen();
        // The battle is brought to the phase in which a finish arrives after a win, so the empty
        // win count below is due to the reply and not to a battle still running.
        battle->SetPhase(EnemyDown);
        EXPECT_EQ(Finish(c.reply), c.status) << c.what;
        ExpectBackOnTheField(c.what);
        EXPECT_TRUE(dragon.missionWins.empty()) << c.what;
        EXPECT_EQ(dragon.level, level) << c.what << ": nothing of the reply is written";
        EXPECT_EQ(dragon.xp, xp) << c.what;
    }
}

TEST_F(MissionRepliesTest, TooManyRewardsAreADamagedReply) {
    Open();
    std::string rewards;
    // The loop includes 100 and so makes 101 entries, k0 to k100, with a comma before each but the
    // first.
    for (int i = 0; i <= 100; ++i)
        rewards += (i ? "," : "") + std::string("\"k") + std::to_string(i) +
                   R"(":{"OBJECT_KIND":5,"REF_ID":0,"CNT":1})";
    const int32_t gold = town->gold;
    // The dragon's record is complete here, which leaves the length of the reward list as the
    // reason for refusing the reply.
    EXPECT_EQ(Finish(R"({"S":0,"D":{"REWARD":{)" + rewards + R"(},"DRAGON_INFO":{"LEVEL":1,"XP":0}}})"),
              kDamagedReply);
    EXPECT_EQ(town->gold, gold) << "nothing of it applied";
    ExpectBackOnTheField("a reward list past the bound");
}

// This handler needs no open battle, so the test works on the town alone.
TEST_F(MissionRepliesTest, The19002CashCostAppliesTheStatusOnlyOnSuccess) {
    // The status array: level, town XP, gold, cash, energy, next energy time, ...
    const std::string statusArray = R"("T":[5,120,3000,45,20,100,-1,1,0])";
    struct Case {
        std::string reply;
        int status;
        int32_t cash;
    };
    // Cash is the fourth entry of the status array, 45. The refused reply carries the same array
    // and must leave the 100 untouched. The successful one ends at 45 and not at 95, so the array
    // sets the cash and COST_CASH is not subtracted from it.
    const Case cases[] = {
        {R"({"S":4,"D":{"COST_CASH":5,)" + statusArray + "}}", 4, 100},
        {R"({"S":0})", kDamagedReply, 100},
        {R"({"S":0,"D":{"COST_CASH":5,)" + statusArray + "}}", 0, 45},
    };
    for (const Case& c : cases) {
        // Reset for each case, so a value written by one reply cannot pass as the result of the
        // next.
        town->cash = 100;
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply));
        EXPECT_EQ(HandleMission19002(TestAllFieldViews(), ServerMessageHandler::Get(), reply), c.status)
            << c.reply;
        EXPECT_EQ(town->cash, c.cash) << c.reply;
    }
}

}  // namespace
