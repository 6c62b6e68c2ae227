#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

#include "App/Clock.h"
#include "State/StatusArray.h"

namespace {

using TownObjectTest = StateTest;

TEST_F(TownObjectTest, StatusArrayFillsTheTown) {
    Store().townLevels[5].max_energy = 30;
    TownObject town;
    town.ApplyStatusArray(*Json(R"({"T":[5,120,5000,50,10,30,1700000060,2,1]})"));
    EXPECT_EQ(town.level, 5);
    EXPECT_EQ(town.townXp, 120);
    EXPECT_EQ(town.gold, 5000);
    EXPECT_EQ(town.cash, 50);
    EXPECT_EQ(town.hearts, 30);
    EXPECT_EQ(town.energy, 10);
    EXPECT_EQ(town.nextEnergyTimeMs, 1700000060000LL);
    EXPECT_EQ(town.fieldWidth, 44);
    EXPECT_EQ(town.fieldHeight, 44);
    // The parts grade switch is off by default.
    EXPECT_EQ(town.partsGrade, 0);
    EXPECT_FALSE(town.partsGradeComplete);
}

TEST_F(TownObjectTest, StatusArrayThatIsNoArrayChangesNothing) {
    const char* cases[] = {
        R"({"D":{}})",
        R"({"T":"5,120"})",
        R"({"T":7})",
        R"({"T":{"0":5}})",
    };
    for (const char* text : cases) {
        TownObject town;
        town.level = 9;
        town.ApplyStatusArray(*Json(text));
        EXPECT_EQ(town.level, 9) << text;
        EXPECT_EQ(town.fieldWidth, 0) << text;
    }
}

TEST_F(TownObjectTest, StatusArrayElementsReadLikeAnyReplyInteger) {
    using Values = std::array<int32_t, StatusArray::kCount>;
    const struct {
        const char* text;
        Values expected;
    } cases[] = {
        {R"({"T":[1,2,3]})", {1, 2, 3, -1, -1, -1, -1, -1, -1}},
        {R"({"T":[]})", {-1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {R"({"T":["5","120",5000,50," 10","30","1700000060","2","1"]})",
         {5, 120, 5000, 50, 10, 30, 1700000060, 2, 1}},
        {R"({"T":[5,120,5000,50,"x",30,"",null,true]})", {5, 120, 5000, 50, -1, 30, -1, -1, -1}},
        {R"({"T":[1e300,-1e300,3000000000,-2147483649,2147483647,-2147483648,2.9,"-7.5","1e400"]})",
         {-1, -1, -1, -1, 2147483647, -2147483648, 2, -7, -1}},
        {R"({"T":[1,2,3,4,5,6,7,8,9,10]})", {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const auto& c : cases) {
        StatusArray status;
        status.values.fill(99);
        ASSERT_TRUE(StatusArray::Read(*Json(c.text), status)) << c.text;
        EXPECT_EQ(status.values, c.expected) << c.text;
    }
    // A short array still updates the town, with the missing elements as -1.
    TownObject town;
    town.ApplyStatusArray(*Json(R"({"T":[7,"40"]})"));
    EXPECT_EQ(town.level, 7);
    EXPECT_EQ(town.townXp, 40);
    EXPECT_EQ(town.gold, -1);
    EXPECT_EQ(town.nextEnergyTimeMs, -1);
    EXPECT_EQ(town.fieldWidth, 44);
}

TEST_F(TownObjectTest, NoEnergyTimerBelowOneSecond) {
    TownObject town;
    town.ApplyStatusArray(*Json(R"({"T":[5,120,5000,50,10,30,0,2,1]})"));
    EXPECT_EQ(town.nextEnergyTimeMs, -1);
}

TEST_F(TownObjectTest, PartsGradeFollowsTheSwitch) {
    State().constants.dragonPartsGradeEnabled = true;
    TownObject town;
    town.ApplyStatusArray(*Json(R"({"T":[5,120,5000,50,10,30,0,4,1]})"));
    EXPECT_EQ(town.partsGrade, 4);
    EXPECT_TRUE(town.partsGradeComplete);
}

TEST_F(TownObjectTest, HeaderFillsProfileAndArbeitCounts) {
    TownObject town;
    town.arbeitRemainCount = 4;
    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"TOWN_NO":3,"TOWN_LEVEL":8,
        "TANDREL_INFO":{"NickName":"Mira","MemberNo":44,"ThirdPartyUserId":""},
        "MASTER_DRAGON":{"NO":12,"NAME":"Ash","RACE":1,"LEVEL":7}})"), true);
    EXPECT_EQ(town.accountNo, 7002);
    EXPECT_TRUE(town.isFriend);
    EXPECT_EQ(town.townNo, 3);
    EXPECT_EQ(town.level, 8);
    EXPECT_EQ(town.nickname, "Mira");
    EXPECT_EQ(town.profileImageKey, "url://tandrel/game/gc/profimg/null_prof.jpg");
    // Without either arbeit key the objects count follows the count kept before.
    EXPECT_EQ(town.arbeitRemainObjects, 4);
    const TandrelInfo& profile = State().profiles.at(7002);
    EXPECT_EQ(profile.memberNo, 44);
    EXPECT_EQ(profile.nickname, "Mira");
    ASSERT_NE(town.GetDragonData(12), nullptr);
    EXPECT_TRUE(town.GetDragonData(12)->isMaster);
    EXPECT_EQ(town.GetMasterDragonNo(), 12);

    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"ARBEIT_REMAIN_COUNT":2})"), false);
    EXPECT_EQ(town.arbeitRemainObjects, 2);
    EXPECT_EQ(town.nickname, "Mira");  // no TANDREL_INFO: profile kept
}

TEST_F(TownObjectTest, TileGroupKeys) {
    struct Case {
        int32_t x, y, key;
    };
    for (const Case& c : {Case{17, 26, 201}, Case{-1, 0, 0}, Case{0, 0, 0}, Case{43, 43, 404}, Case{9, 8, 1}}) {
        EXPECT_EQ(GetTileGroupKey(c.x, c.y), c.key) << c.x << "," << c.y;
    }
}

TEST_F(TownObjectTest, ClientObjectsTakeFreeNegativeNumbers) {
    State().ownAccountNo = 5001;
    TownObject& town = AddTown(5001);
    town.unlockedTileGroups = {0};
    town.fieldObjects[5] = std::make_unique<FieldObjectData>();
    town.fieldObjects[7] = std::make_unique<FieldObjectData>();
    auto inside = std::make_unique<FieldObjectData>();
    inside->posX = 3;
    auto outside = std::make_unique<FieldObjectData>();
    outside->posX = 20;
    EXPECT_EQ(town.AddClientFieldObject(std::move(inside)), -2);
    EXPECT_EQ(town.AddClientFieldObject(std::move(outside)), -3);
    EXPECT_TRUE(town.GetFieldObjectData(-2)->insideUnlockedArea);
    EXPECT_FALSE(town.GetFieldObjectData(-3)->insideUnlockedArea);
    EXPECT_EQ(town.GetFieldObjectData(-3)->number, -3);
}

TEST_F(TownObjectTest, TournamentState) {
    SetServerTimeMs(1000000500);
    TownObject town;
    EXPECT_EQ(town.GetTournamentState(), 0);
    town.tournament = std::make_unique<TournamentRecord>();
    EXPECT_EQ(town.GetTournamentState(), 0);
    town.tournament->buildingNo = 4;
    EXPECT_EQ(town.GetTournamentState(), 1);
    town.tournament->enteredDragonNo = 3;
    town.tournament->endDate = 1000000;  // the current second still runs
    EXPECT_EQ(town.GetTournamentState(), 2);
    town.tournament->endDate = 999999;
    EXPECT_EQ(town.GetTournamentState(), 3);
}

}  // namespace
