// The test server's mission desk, spoken to as the client speaks: the script mission/start sends
// (padded turn keys, drops, the outcome the request asks for), the fight's price it charges, and
// the finish it accepts only for turns of that script that dropped something, once, delivering the
// drops, the prizes and the dragon's XP into the store, where a restart finds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "e2e/StoredTownSupport.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int32_t kMissionDragon = 13;  // level 1, no XP yet, standing in the sample town

// Logs the sample town in for the desk's requests.
StoreSession MissionLogin(const TestServer& server) {
    StoreSession session{server};
    EXPECT_NE(LogIn(session, kSampleMember), nullptr);
    return session;
}

std::string DeskStartBody(const char* items, int32_t enemy = 6001, int32_t dragon = kMissionDragon) {
    return R"({"n":)" + std::to_string(dragon) + R"(,"m":0,"e":)" + std::to_string(enemy) + R"(,"p":")" +
           items + "\"}";
}

std::string DeskFinishBody(const char* hits, int32_t dragon = kMissionDragon) {
    return R"({"n":)" + std::to_string(dragon) + R"(,"m":0,"e":6001,"s":0,"h":")" + hits + "\"}";
}

std::vector<std::string> DeskKeys(const PropertyTree* tree) {
    std::vector<std::string> keys;
    if (tree) tree->GetKeys(keys);
    return keys;
}
}  // namespace

TEST(MissionDesk, TheStartScriptHasPaddedTurnsAndTheOutcomeTheRequestAsksFor) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const StoreSession session = MissionLogin(server);
    struct Case {
        const char* name;
        std::string body;
        const char* win;
        int32_t turns;
        int32_t cashCostWin;  // -1: absent
    };
    const Case cases[] = {
        {"a plain fight", DeskStartBody(""), "DRAGON", 10, -1},
        {"the sure-win item among others", DeskStartBody("1001,1002"), "DRAGON", 1, 5},
        {"the strongest enemy", DeskStartBody("", 6003, kJade), "ENEMY", 4, -1},
        {"the strongest enemy, weakened", DeskStartBody("1003", 6003, kJade), "ENEMY", 7, -1}};
    for (const Case& c : cases) {
        const auto reply = session.Send("mission", "start", c.body);
        EXPECT_EQ(reply->GetInt("S"), 0) << c.name;
        const PropertyTree* data = reply->GetObject("D");
        const PropertyTree* result = data ? data->GetObject("RESULT") : nullptr;
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->GetString("WIN"), c.win) << c.name;
        EXPECT_EQ(result->GetInt("CASH_COST_WIN"), c.cashCostWin) << c.name;
        std::vector<std::string> turns;
        for (const std::string& key : DeskKeys(result))
            if (key.rfind("TURN_", 0) == 0) turns.push_back(key);
        ASSERT_EQ(static_cast<int32_t>(turns.size()), c.turns) << c.name;
        // In byte order the keys must still be in play order: padded to two digits.
        for (size_t i = 0; i < turns.size(); ++i) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "TURN_%02zu", i + 1);
            EXPECT_EQ(turns[i], expected) << c.name;
        }
        // The last turn leaves the loser at 0.
        const PropertyTree* last = result->GetObject(turns.back());
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(std::string(c.win) == "DRAGON" ? last->GetInt("ENEMY_HP") : last->GetInt("DRAGON_HP"), 0)
            << c.name;
    }
}

// The win-rate item and the potion change the fight they are paid for, by the rules the README
// states beside the sample scripts: the enemy's every blow 30 % weaker (rounded down); the dragon
// back at its full HP once, on the blow that would fell it; a fight left standing goes on with the
// script's turns again. Against 暗影龙 (dragon 100 HP; blows 40, -, 30, 30; the dragon's 20 on turn
// 2) and the slime (dragon 400 HP; blows -, 30, -, 25, -, 50, -, 20).
TEST(MissionDesk, TheWinRateItemAndThePotionChangeTheFightAsTheirRulesSay) {
    struct Case {
        const char* name;
        const char* items;
        int32_t enemy;
        std::vector<int32_t> dragonHp;  // after each turn
        int32_t potionTurn;             // the turn the dragon is brought back on; 0: none
        const char* win;
    };
    const Case cases[] = {
        {"暗影龙 plain", "", 6003, {60, 60, 30, 0}, 0, "ENEMY"},
        {"暗影龙, win rate", "1003", 6003, {72, 72, 51, 30, 2, 2, 0}, 0, "ENEMY"},
        {"暗影龙, potion", "1004", 6003, {60, 60, 30, 100, 60, 60, 30, 0}, 4, "ENEMY"},
        {"暗影龙, both", "1003,1004", 6003, {72, 72, 51, 30, 2, 2, 100, 79, 51, 51, 30, 9, 0}, 7, "ENEMY"},
        {"slime plain", "", 6001, {400, 370, 370, 345, 345, 295, 295, 275, 275, 275}, 0, "DRAGON"},
        {"slime, win rate", "1003", 6001, {400, 379, 379, 361, 361, 326, 326, 312, 312, 312}, 0, "DRAGON"},
        {"slime, potion never needed",
         "1004",
         6001,
         {400, 370, 370, 345, 345, 295, 295, 275, 275, 275},
         0,
         "DRAGON"},
    };
    for (const Case& c : cases) {
        TestServer server;
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        // 翠玉 (level 5) meets 暗影龙's level lock (4), which 小不点 does not.
        const auto reply = session.Send("mission", "start", DeskStartBody(c.items, c.enemy, kJade));
        ASSERT_EQ(reply->GetInt("S"), 0) << c.name;
        const PropertyTree* result = reply->GetObject("D")->GetObject("RESULT");
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->GetString("WIN"), c.win) << c.name;
        std::vector<int32_t> hp;
        int32_t enemyHp = result->GetInt("ENEMY_FULL_HP");
        int32_t dragonHp = result->GetInt("DRAGON_FULL_HP");
        for (const std::string& key : DeskKeys(result)) {
            if (key.rfind("TURN_", 0) != 0) continue;
            const PropertyTree* turn = result->GetObject(key);
            // Each turn reads as the battle screen plays it: the HPs after it follow from its attacks.
            dragonHp =
                std::clamp(dragonHp - turn->GetInt("ENEMY_ATTACK"), 0, result->GetInt("DRAGON_FULL_HP"));
            enemyHp = std::max(enemyHp - turn->GetInt("DRAGON_ATTACK"), 0);
            EXPECT_EQ(turn->GetInt("DRAGON_HP"), dragonHp) << c.name << " " << key;
            EXPECT_EQ(turn->GetInt("ENEMY_HP"), enemyHp) << c.name << " " << key;
            hp.push_back(turn->GetInt("DRAGON_HP"));
            if (static_cast<int32_t>(hp.size()) == c.potionTurn) {
                EXPECT_LT(turn->GetInt("ENEMY_ATTACK"), 0) << c.name << ": the heal the screen shows";
            }
        }
        EXPECT_EQ(hp, c.dragonHp) << c.name;
        // The fight is the one paid for: its items' price is taken, and it is the one finished.
        const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        const bool potion = std::string(c.items).find("1004") != std::string::npos;
        const bool winRate = std::string(c.items).find("1003") != std::string::npos;
        const int32_t enemyEnergy = c.enemy == 6003 ? 3 : 1;
        EXPECT_EQ(after->GetInt("T", 4), before->GetInt("T", 4) - enemyEnergy - (potion ? 2 : 0)) << c.name;
        EXPECT_EQ(after->GetInt("T", 2), before->GetInt("T", 2) - (winRate ? 300 : 0)) << c.name;
        const std::string finish = R"({"n":15,"m":0,"e":)" + std::to_string(c.enemy) + R"(,"s":0,"h":""})";
        EXPECT_EQ(session.Send("mission", "finish", finish)->GetInt("S"), 0) << c.name;
    }
}

TEST(MissionDesk, AFinishIsAcceptedOnlyForDroppedTurnsOfTheScriptItSent) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const StoreSession session = MissionLogin(server);
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody(""))->GetInt("S"), -1) << "no script was sent";

    struct Case {
        const char* name;
        const char* hits;
        int32_t status;
    };
    // The plain script drops at turns 3, 5 and 8.
    const Case cases[] = {{"a turn without a drop", "3,4", -1},
                          {"a turn past the script", "11", -1},
                          {"a turn named twice", "3,3", -1},
                          {"not a number", "3,x", -1},
                          {"the three drops", "3,5,8", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
        const auto reply = session.Send("mission", "finish", DeskFinishBody(c.hits));
        EXPECT_EQ(reply->GetInt("S"), c.status) << c.name;
        if (c.status != 0) continue;
        const PropertyTree* data = reply->GetObject("D");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(DeskKeys(data->GetObject("HITDROP")), (std::vector<std::string>{"3", "5", "8"}));
        EXPECT_EQ(data->GetArraySize("T"), 9) << "the account's status array";
        // The battle's 30 XP: level 1 is completed by 10, so the dragon is level 2 with 20 left.
        EXPECT_EQ(data->GetObject("DRAGON_INFO")->GetInt("IS_LEVEL_UP"), 1);
        EXPECT_EQ(data->GetObject("DRAGON_INFO")->GetInt("LEVEL"), 2);
        EXPECT_EQ(data->GetObject("DRAGON_INFO")->GetInt("XP"), 20);
        std::vector<int32_t> kinds;
        for (const std::string& key : DeskKeys(data->GetObject("REWARD")))
            kinds.push_back(data->GetObject("REWARD")->GetObject(key)->GetInt("OBJECT_KIND"));
        EXPECT_EQ(kinds, (std::vector<int32_t>{1, 3, 4, 5, 6, 11, 99}));
        EXPECT_EQ(reply->GetObject("E")->GetArraySize("TREASURE"), 2);
    }
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), -1)
        << "a finish counts once";

    // Collecting only some drops reports only those.
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
    const auto some = session.Send("mission", "finish", DeskFinishBody("8"));
    ASSERT_EQ(some->GetInt("S"), 0);
    EXPECT_EQ(DeskKeys(some->GetObject("D")->GetObject("HITDROP")), std::vector<std::string>{"8"});
}

TEST(MissionDesk, AQueuedStartReplyIsTheScriptTheFinishIsCheckedAgainst) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const StoreSession session = MissionLogin(server);
    server.QueueReply(
        "mission", "start",
        R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":10,"ENEMY_FULL_HP":10,"WIN":"DRAGON",)"
        R"("TURN_01":{"ACTION":"DRAGON_NORMAL","DRAGON_ATTACK":10,"DRAGON_HP":10,"ENEMY_ATTACK":0,)"
        R"("ENEMY_HP":0,"HIT_DROP":{"OBJECT_KIND":5,"REF_ID":0,"CNT":3}}}}})");
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), -1);
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("1"))->GetInt("S"), 0)
        << "the queued script's drop";
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"),
              0);  // the desk's own script again
    server.QueueReply("mission", "start", R"({"S":-1})");
    EXPECT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), -1);
    // A refusal changes nothing: the battle opened before it is still the one a finish is checked against.
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("1"))->GetInt("S"), -1);
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), 0);
}

TEST(MissionDesk, AStartChargesTheFightAndAFinishDeliversItsPrizesOnceAcrossARestart) {
    RestartableStore store;
    std::unique_ptr<PropertyTree> before;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(session.Send("mission", "start", DeskStartBody("", 6001, 99))->GetInt("S"), -1)
            << "no such dragon";
        EXPECT_EQ(session.Send("mission", "start", DeskStartBody("", 6999))->GetInt("S"), -1)
            << "no such enemy";
        EXPECT_EQ(session.Send("mission", "start", DeskStartBody("1999"))->GetInt("S"), -1) << "no such item";
        // The golem (50 gold, 1 energy) with the bonus box (300 gold).
        ASSERT_EQ(session.Send("mission", "start", R"({"n":13,"m":1,"e":6004,"p":"1001"})")->GetInt("S"), 0);
        EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), -1) << "another enemy";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> started = LogIn(session, kSampleMember);
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->GetInt("T", 2), before->GetInt("T", 2) - 350) << "the fight and the item, in gold";
    EXPECT_EQ(started->GetInt("T", 4), before->GetInt("T", 4) - 1) << "and in energy";
    // The battle opened before the restart is the one finished after it: drops at turns 3 and 5.
    const auto finish = session.Send("mission", "finish", R"({"n":13,"m":1,"e":6004,"s":0,"h":"3,5"})");
    ASSERT_EQ(finish->GetInt("S"), 0);
    EXPECT_EQ(session.Send("mission", "finish", R"({"n":13,"m":1,"e":6004,"s":0,"h":""})")->GetInt("S"), -1)
        << "a finish counts once";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    // Drops: 25 gold and 2 rubies; prizes: 150 gold, the bonus box's 400 gold chest, 2 treasure
    // rubies, 20 + 30 XP, and the first win's bronze medal against the golem: 200 gold.
    EXPECT_EQ(after->GetInt("T", 2), started->GetInt("T", 2) + 25 + 150 + 400 + 200);
    EXPECT_EQ(after->GetInt("T", 3), started->GetInt("T", 3) + 2 + 2);
    EXPECT_EQ(after->GetInt("T", 1), started->GetInt("T", 1) + 20 + 30);
    const auto held = [](const PropertyTree& town, const char* list, const char* idKey, const char* countKey,
                         int32_t id, int32_t kind) {
        for (int i = 0, size = town.GetArraySize(list); i < size; ++i) {
            const PropertyTree* row = town.GetObject(list, i);
            if (row->GetInt(idKey) == id && (kind < 0 || row->GetInt("KIND") == kind))
                return row->GetInt(countKey);
        }
        return 0;
    };
    EXPECT_EQ(held(*after, "INVEN", "ID", "COUNT", 1004, 1),
              held(*started, "INVEN", "ID", "COUNT", 1004, 1) + 1);
    EXPECT_EQ(held(*after, "INVEN", "ID", "COUNT", 3001, 6),
              held(*started, "INVEN", "ID", "COUNT", 3001, 6) + 1);
    EXPECT_EQ(held(*after, "COLLECTION_ITEMS", "COLLECTION_ITEM_ID", "CNT", 8001, -1),
              held(*started, "COLLECTION_ITEMS", "COLLECTION_ITEM_ID", "CNT", 8001, -1) + 2);
    EXPECT_EQ(after->GetObject("DRAGON_BALL")->GetInt("7001"),
              started->GetObject("DRAGON_BALL")->GetInt("7001") + 1);
    for (int i = 0, size = after->GetArraySize("DRAGON"); i < size; ++i) {
        const PropertyTree* dragon = after->GetObject("DRAGON", i);
        if (dragon->GetInt("NO") != kMissionDragon) continue;
        EXPECT_EQ(dragon->GetInt("LEVEL"), 2) << "30 XP: level 1 completed";
        EXPECT_EQ(dragon->GetInt("XP"), 20);
    }
}

// A won fight's 30 XP levels its dragon as feeding does: up to the level table's highest level (5,
// completed by 250 XP) and no further, the XP past it kept. It took a dragon of level 5 to a level 6
// the table does not list. The finish's reply says what the store keeps.
TEST(MissionDesk, AWonFightLevelsItsDragonNoFurtherThanTheTablesHighestLevel) {
    RestartableStore store;
    const TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session = MissionLogin(server);
    struct Case {
        const char* name;
        int level, xp;  // before the fight
        int levelAfter, xpAfter;
        bool levelUp;
    };
    const Case cases[] = {
        {"a level below the highest", 3, 40, 4, 10, true},
        {"into the highest level", 4, 119, 5, 29, true},
        {"at the highest level the XP adds up", 5, 240, 5, 270, false},
        {"a level past the table stays", 8, 40, 8, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDragonGrowth(store.Folder(), kSampleMember, kMissionDragon, c.level, c.xp);
        ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
        const auto finish = session.Send("mission", "finish", DeskFinishBody(""));
        ASSERT_EQ(finish->GetInt("S"), 0);
        const PropertyTree* info = finish->GetObject("D")->GetObject("DRAGON_INFO");
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->GetInt("LEVEL"), c.levelAfter);
        EXPECT_EQ(info->GetInt("XP"), c.xpAfter);
        EXPECT_EQ(info->GetInt("IS_LEVEL_UP") > 0, c.levelUp);
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const PropertyTree* kept = Dragon(*login, kMissionDragon);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept->GetInt("LEVEL"), c.levelAfter) << "what the store keeps";
        EXPECT_EQ(kept->GetInt("XP"), c.xpAfter);
    }
}

// A won fight against the slime moves quest 4002's second condition in the store; the finish's
// reply tells the client so ("Q"."P"), with the counts the next login lists, and a lost fight
// against another enemy moves nothing and tells nothing.
TEST(MissionDesk, AFinishTellsTheQuestCountsItMovedAsTheStoreKeepsThem) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session = MissionLogin(server);
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
    const auto won = session.Send("mission", "finish", DeskFinishBody("3,5,8"));
    ASSERT_EQ(won->GetInt("S"), 0);
    const PropertyTree* news = won->GetObject("Q");
    ASSERT_NE(news, nullptr) << won->ToJson();
    EXPECT_EQ(DeskKeys(news->GetObject("P")), std::vector<std::string>{"4002"});
    const PropertyTree* moved = news->GetObject("P") ? news->GetObject("P")->GetObject("4002") : nullptr;
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(news->GetObject("E"), nullptr) << "the client reads the quest news' state changes there";
    const std::unique_ptr<PropertyTree> stored = LogIn(session, kSampleMember);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* quests = stored->GetObject("QUEST");
    ASSERT_NE(quests, nullptr);
    EXPECT_EQ(moved->GetInt("COND1"), quests->GetInt("4002", 0));
    EXPECT_EQ(moved->GetInt("COND2"), quests->GetInt("4002", 1));
    EXPECT_EQ(moved->GetInt("COND2"), 2) << "one slime beaten before, one now";

    ASSERT_EQ(session.Send("mission", "start", DeskStartBody("", 6003, kJade))->GetInt("S"), 0);
    const auto lost = session.Send("mission", "finish", R"({"n":15,"m":0,"e":6003,"s":0,"h":""})");
    ASSERT_EQ(lost->GetInt("S"), 0);
    EXPECT_FALSE(lost->HasKey("Q")) << lost->ToJson();
}

// A won fight counts in the dragon's MISSION_INFO against its enemy, and the win that earns a
// medal pays that medal's row of mission_battle_medal_reward.csv (the figure the field's medal
// panel shows), in the finish's transaction; a win that earns no new medal, and a lost fight, pay
// no medal.
TEST(MissionDesk, AWinThatEarnsAMedalPaysTheMedalTablesRewardForItsEnemy) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session = MissionLogin(server);
    ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "赤焰 home from the tournament, free to fight";
    struct Case {
        const char* name;
        int32_t dragon;
        int32_t enemy;
        int32_t winsAfter;  // MISSION_INFO's count against the enemy after the fight
        int32_t medalRef;   // -1: no REWARD_MEDAL
        int32_t medalCount;
        int32_t goldChange;  // the fight's price and the fixed prizes, with the medal
        int32_t cashChange;
    };
    const Case cases[] = {
        {"the slime's first win: the bronze medal's 2 rubies", 13, 6001, 1, 1, 2, 150, 2 + 2},
        {"the slime's second win: no new medal", 13, 6001, 2, -1, 0, 150, 2},
        {"the goblin's first win: 300 gold", 13, 6002, 1, 0, 300, -100 + 150 + 300, 2},
        {"the golem's first win: 200 gold", 13, 6004, 1, 0, 200, -50 + 150 + 200, 2},
        {"a third slime win of a dragon that had two", 11, 6001, 3, -1, 0, 150, 2},
        {"a lost fight counts and pays no medal", 11, 6003, 0, -1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(session.Send("mission", "start", DeskStartBody("", c.enemy, c.dragon))->GetInt("S"), 0);
        const auto finish = session.Send("mission", "finish",
                                         R"({"n":)" + std::to_string(c.dragon) + R"(,"m":0,"e":)" +
                                             std::to_string(c.enemy) + R"(,"s":0,"h":""})");
        ASSERT_EQ(finish->GetInt("S"), 0);
        const PropertyTree* medal = finish->GetObject("D")->GetObject("REWARD_MEDAL");
        EXPECT_EQ(medal != nullptr, c.medalRef >= 0) << finish->ToJson();
        if (medal != nullptr) {
            EXPECT_EQ(medal->GetInt("OBJECT_KIND"), 5);
            EXPECT_EQ(medal->GetInt("REF_ID"), c.medalRef);
            EXPECT_EQ(medal->GetInt("CNT"), c.medalCount);
        }
        const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetInt("T", 2) - before->GetInt("T", 2), c.goldChange);
        EXPECT_EQ(after->GetInt("T", 3) - before->GetInt("T", 3), c.cashChange);
        int32_t wins = -1;
        for (int i = 0, size = after->GetArraySize("DRAGON"); i < size; ++i) {
            const PropertyTree* dragon = after->GetObject("DRAGON", i);
            const PropertyTree* info = dragon->GetObject("MISSION_INFO");
            const PropertyTree* against = info ? info->GetObject(std::to_string(c.enemy)) : nullptr;
            if (dragon->GetInt("NO") == c.dragon) wins = against ? against->GetInt("WIN") : 0;
        }
        EXPECT_EQ(wins, c.winsAfter);
    }
}

// The enemy list locks an enemy above the dragon's level, and so does the desk: a start below the
// enemy's min_level is refused with nothing taken and no battle opened (小不点, level 1, against
// 毒史莱姆, min 9, was charged a ruby, 5 energy and a heart); at the level and above it starts.
TEST(MissionDesk, AStartBelowTheEnemysLevelLockIsRefusedWithNothingTaken) {
    StoreDataFolder folder;
    SampleSession sample(folder.path);
    ASSERT_NE(sample.login, nullptr);
    struct Case {
        int32_t enemy;
        int level;
        int32_t status;
    };
    const Case cases[] = {{6008, 8, -1}, {6008, 9, 0}, {6008, 10, 0},
                          {6002, 1, -1}, {6002, 2, 0}, {6002, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enemy) + " at level " + std::to_string(c.level));
        SetDragonGrowth(folder.path, kSampleMember, kMissionDragon, c.level, 0);
        const std::unique_ptr<PropertyTree> before = LogIn(sample.session, kSampleMember);
        ASSERT_NE(before, nullptr);
        EXPECT_EQ(sample.session.Send("mission", "start", DeskStartBody("", c.enemy))->GetInt("S"), c.status);
        const std::unique_ptr<PropertyTree> after = LogIn(sample.session, kSampleMember);
        ASSERT_NE(after, nullptr);
        if (c.status == 0) {
            EXPECT_NE(StatusSlots(*after), StatusSlots(*before)) << "the fight's price";
            continue;
        }
        EXPECT_EQ(StatusSlots(*after), StatusSlots(*before)) << "nothing taken";
        const std::string finish = R"({"n":13,"m":0,"e":)" + std::to_string(c.enemy) + R"(,"s":0,"h":""})";
        EXPECT_EQ(sample.session.Send("mission", "finish", finish)->GetInt("S"), -1) << "no battle opened";
    }
}
