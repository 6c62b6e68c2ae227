#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "App/Clock.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/StatusArray.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"
#include "StateTestSupport.h"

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
        {R"({"T":["5","120",5000,50," 10","30","1700000060","2","1"]})",
         {5, 120, 5000, 50, 10, 30, 1700000060, 2, 1}},
        {R"({"T":[1,0,0,0,0,0,0,0,0]})", {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Each purse at its cap; level, XP and energy (no cap without the tables) at the 32-bit end.
        {R"({"T":[2147483647,2147483647,999999999,99999,2147483647,9999999,-2147483648,0,0]})",
         {2147483647, 2147483647, 999999999, 99999, 2147483647, 9999999, -2147483648, 0, 0}},
        {R"({"T":[5,120,"5000.9",50,10,30,-1,2.9,1]})", {5, 120, 5000, 50, 10, 30, -1, 2, 1}},
        {R"({"T":[1,2,3,4,5,6,7,1,0,10]})", {1, 2, 3, 4, 5, 6, 7, 1, 0}},
    };
    for (const auto& c : cases) {
        StatusArray status;
        status.values.fill(99);
        ASSERT_TRUE(StatusArray::Read(*Json(c.text), status)) << c.text;
        EXPECT_EQ(status.values, c.expected) << c.text;
    }
}

// A status array that cannot be the town's (short, empty, not numbers, a level below 1, a negative
// amount, a grade the table does not know) is refused whole: the purse is left as it was.
TEST_F(TownObjectTest, StatusArrayOutOfRangeChangesNothing) {
    Store().dragonGrades.emplace(1, DragonGradeMasterRecord{});
    Store().dragonGrades.emplace(4, DragonGradeMasterRecord{});
    State().constants.dragonPartsGradeEnabled = true;
    const char* cases[] = {
        R"({"T":[]})",
        R"({"T":[5]})",
        R"({"T":[7,"40"]})",
        R"({"T":[5,120,5000,50,10,30,0,2]})",
        R"({"T":["5","x",null,{},[],true,"",1,0]})",
        R"({"T":[-7,-1,-5000,-50,-10,-30,0,1,0]})",
        R"({"T":[0,120,5000,50,10,30,0,1,0]})",
        R"({"T":[5,120,-1,50,10,30,0,1,0]})",
        R"({"T":[5,120,5000,-2147483648,10,30,0,1,0]})",
        R"({"T":[5,120,5000,50,10,-1,0,1,0]})",
        R"({"T":[5,120,5000,50,10,30,0,-2147483648,0]})",
        R"({"T":[5,120,5000,50,10,30,0,1,-1]})",
        R"({"T":[5,120,1e999,50,10,30,0,1,0]})",
        // A range text, a list for a number, a text of none, in any place.
        R"({"T":[5,120,"1000~900000",50,10,30,0,1,0]})",
        R"({"T":[5,120,[6000],50,10,30,0,1,0]})",
        R"({"T":[5,120,5000,50,10,30,"x",1,0]})",
        R"({"T":[5,120,5000,50,10,30,"1~5",1,0]})",
        R"({"T":[5,"0x10",5000,50,10,30,0,1,0]})",
        R"({"T":[5,120,5000,"99999~100001",10,30,0,1,0]})",
    };
    for (const char* text : cases) {
        TownObject town;
        town.level = 9;
        town.townXp = 8;
        town.gold = 700;
        town.cash = 60;
        town.energy = 5;
        town.hearts = 4;
        town.partsGrade = 1;
        StatusArray status;
        status.values.fill(99);
        EXPECT_FALSE(StatusArray::Read(*Json(text), status)) << text;
        EXPECT_EQ(status.values[StatusArray::kGold], 99) << text;
        town.ApplyStatusArray(*Json(text));
        EXPECT_EQ(std::tie(town.level, town.townXp, town.gold, town.cash, town.energy, town.hearts,
                           town.partsGrade),
                  std::make_tuple(9, 8, 700, 60, 5, 4, 1))
            << text;
        EXPECT_EQ(town.fieldWidth, 0) << text;
    }
}

// A figure past its place's cap is held to the cap and the rest of the array applies: one gold
// figure past the purse froze every figure, level and XP included (and at login left a town of
// level 0). A level past the level table's last row is held to that row (2147483647 was taken
// before any hold, then refused the array); a grade past the grade table to its last grade.
TEST_F(TownObjectTest, StatusArrayFiguresPastTheirCapAreHeldThere) {
    for (int32_t level = 1; level <= 30; ++level) Store().townLevels[level];
    Store().dragonGrades.emplace(1, DragonGradeMasterRecord{});
    Store().dragonGrades.emplace(4, DragonGradeMasterRecord{});
    State().constants.dragonPartsGradeEnabled = true;
    using Figures = std::array<int32_t, StatusArray::kCount>;
    const struct {
        const char* array;
        Figures read;  // level, XP, gold, rubies, energy, hearts, next energy, grade, complete
    } cases[] = {
        {"30,120,999999999,99999,10,9999999,0,4,1", {30, 120, 999999999, 99999, 10, 9999999, 0, 4, 1}},
        {"31,120,5000,50,10,30,0,1,0", {30, 120, 5000, 50, 10, 30, 0, 1, 0}},
        {"2147483647,120,5000,50,10,30,0,1,0", {30, 120, 5000, 50, 10, 30, 0, 1, 0}},
        {"5,120,1000000000,50,10,30,0,1,0", {5, 120, 999999999, 50, 10, 30, 0, 1, 0}},
        {"5,120,\"1000000250\",50,10,30,0,1,0", {5, 120, 999999999, 50, 10, 30, 0, 1, 0}},
        {"5,120,2147483647,50,10,30,0,1,0", {5, 120, 999999999, 50, 10, 30, 0, 1, 0}},
        {"5,120,3000000000,50,10,30,0,1,0", {5, 120, 999999999, 50, 10, 30, 0, 1, 0}},
        {"5,120,1e300,50,10,30,0,1,0", {5, 120, 999999999, 50, 10, 30, 0, 1, 0}},
        {"5,120,5000,100000,10,30,0,1,0", {5, 120, 5000, 99999, 10, 30, 0, 1, 0}},
        {"5,120,5000,100003.5,10,30,0,1,0", {5, 120, 5000, 99999, 10, 30, 0, 1, 0}},
        {"5,120,5000,50,10,10000000,0,1,0", {5, 120, 5000, 50, 10, 9999999, 0, 1, 0}},
        {"5,2147483648,5000,50,4294967296,30,0,1,0", {5, 2147483647, 5000, 50, 2147483647, 30, 0, 1, 0}},
        {"5,120,5000,50,10,30,0,5,2", {5, 120, 5000, 50, 10, 30, 0, 4, 1}},
        {"5,120,1000000250,100003,10,10000050,0,1,0", {5, 120, 999999999, 99999, 10, 9999999, 0, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.array);
        const std::string text = std::string(R"({"T":[)") + c.array + "]}";
        StatusArray status;
        ASSERT_TRUE(StatusArray::Read(*Json(text), status));
        EXPECT_EQ(status.values, c.read);
        TownObject town;
        town.ApplyStatusArray(*Json(text));
        EXPECT_EQ(std::tie(town.level, town.townXp, town.gold, town.cash, town.energy, town.hearts),
                  std::tie(c.read[0], c.read[1], c.read[2], c.read[3], c.read[4], c.read[5]));
    }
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

// A friend's town is kept across list replies; when its master changed between two of them, the
// newer header's master is the town's only one (two flagged dragons would answer the lower number).
TEST_F(TownObjectTest, AHeaderNamingANewMasterLeavesItTheOnlyOne) {
    TownObject town;
    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"MASTER_DRAGON":{"NO":5,"RACE":1,"LEVEL":7}})"), true);
    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"MASTER_DRAGON":{"NO":12,"RACE":0,"LEVEL":9}})"), true);
    EXPECT_EQ(town.GetMasterDragonNo(), 12);
    EXPECT_FALSE(town.GetDragonData(5)->isMaster);
}

TEST_F(TownObjectTest, HeaderFillsProfileAndArbeitCounts) {
    TownObject town;
    town.arbeitRemainCount = 4;
    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"TOWN_NO":3,"TOWN_LEVEL":8,
        "TANDREL_INFO":{"NickName":"米娅","MemberNo":44,"ThirdPartyUserId":""},
        "MASTER_DRAGON":{"NO":12,"NAME":"Ash","RACE":1,"LEVEL":7}})"),
                      true);
    EXPECT_EQ(town.accountNo, 7002);
    EXPECT_TRUE(town.isFriend);
    EXPECT_EQ(town.townNo, 3);
    EXPECT_EQ(town.level, 8);
    EXPECT_EQ(town.nickname, "米娅");
    EXPECT_EQ(town.profileImageKey, "url://tandrel/game/gc/profimg/null_prof.jpg");
    // Without either arbeit key the objects count follows the count kept before.
    EXPECT_EQ(town.arbeitRemainObjects, 4);
    const TandrelInfo& profile = State().profiles.at(7002);
    EXPECT_EQ(profile.memberNo, 44);
    EXPECT_EQ(profile.nickname, "米娅");
    ASSERT_NE(town.GetDragonData(12), nullptr);
    EXPECT_TRUE(town.GetDragonData(12)->isMaster);
    EXPECT_EQ(town.GetMasterDragonNo(), 12);

    town.LoadTownInfo(*Json(R"({"ACCOUNT_NO":7002,"ARBEIT_REMAIN_COUNT":2})"), false);
    EXPECT_EQ(town.arbeitRemainObjects, 2);
    EXPECT_EQ(town.nickname, "米娅");  // no TANDREL_INFO: profile kept
}

TEST_F(TownObjectTest, TileGroupKeys) {
    struct Case {
        int32_t x, y, key;
    };
    // A cell far outside the field (a damaged row) lies in no group; its key is not computed past 32 bits.
    for (const Case& c : {Case{17, 26, 201}, Case{-1, 0, 0}, Case{0, 0, 0}, Case{43, 43, 404}, Case{9, 8, 1},
                          Case{238609294, 0, -1}, Case{0, 2147483647, -1}, Case{-2147483648, 5, -1},
                          Case{5, -2147483648, -1}}) {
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

// Counts the redraws of the player's own figures that the player state asks of the screens.
class FigureRedraws final : public TownScreenCalls {
public:
    explicit FigureRedraws(int& count) : count_(count) {}
    void OwnFiguresChanged() override { ++count_; }

private:
    int& count_;
};

// Every status array applied to the player's own town has every purse on screen redrawn, also one that
// repeats the figures the town holds (a reply may have moved one of them itself first, as a paid
// finish's yield does); another town's array redraws nothing. No reply handler redraws them after it.
TEST_F(TownObjectTest, EveryStatusArrayOfTheOwnTownRedrawsThePurses) {
    int redraws = 0;
    std::unique_ptr<TownScreenCalls> kept =
        TownScreenCalls::Install(std::make_unique<FigureRedraws>(redraws));
    TownObject& own = AddOwnTown();
    TownObject& other = AddTown(6001);
    const std::unique_ptr<PropertyTree> array = Json(R"({"T":[5,120,5000,50,10,30,0,1,0]})");
    own.ApplyStatusArray(*array);
    EXPECT_EQ(redraws, 1);
    own.ApplyStatusArray(*array);
    EXPECT_EQ(redraws, 2) << "the same figures again";
    // A paid finish's yield is added by its reply before the array that already holds it.
    own.cash += 10;
    own.ApplyStatusArray(*Json(R"({"T":[5,120,5000,60,10,30,0,1,0]})"));
    EXPECT_EQ(redraws, 3) << "the figures the town holds, not yet on the purses";
    other.ApplyStatusArray(*array);
    EXPECT_EQ(redraws, 3) << "another town's figures are on no purse";
    TownScreenCalls::Install(std::move(kept));
}

}  // namespace
