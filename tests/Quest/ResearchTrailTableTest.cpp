/*
 * Checks how the research trail table hands out the standing points of a building to dragons. The
 * points belong to a building class and come from JSON, while registrations and placements belong
 * to a building number within a town slot, 0 for the own town and 1 for a visited one. A placement
 * therefore needs three things to meet: a registered building, a field object that gives its
 * class, and a free point listed for that class. The table is one shared instance, so each test
 * starts from the points and buildings its setup puts there.
 */
#include "App/ResourceFolders.h"
#include "State/FieldObjectData.h"
#include "State/ResearchTrailTable.h"
#include "State/StateTestSupport.h"
#include "State/TownObject.h"

namespace {

// Class 500 lists its points out of id order; class 600 is listed twice (the later entry counts);
// class 700 marks one point with a number 1 and one with a JSON true; class 900 is not listed.
constexpr const char* kTrailFile = R"({"ResearchTrail":[
    {"idFClass":500,"index":[{"id":7,"posX":70,"posY":7,"flip":true,"motion":"walk"},
                             {"id":3,"posX":30,"posY":3},
                             {"id":5,"posX":50,"posY":5,"flip":false}]},
    {"idFClass":600,"index":[{"id":1,"posX":1},{"id":2,"posX":2}]},
    "not an entry",
    {"idFClass":600,"index":[{"id":9,"posX":99}]},
    {"idFClass":700,"index":[{"id":1,"flip":1},{"id":2,"flip":true}]}]})";

// Own-town buildings 10 and 11 share class 500 with three points each, 13 has the single point of
// class 600, 14 the two of class 700, and 12 has a class without points. That makes nine places in
// all.
class ResearchTrailTableTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        TownObject& own = AddOwnTown();
        AddBuilding(own, 10, 500);
        AddBuilding(own, 11, 500);
        AddBuilding(own, 12, 900);
        AddBuilding(own, 13, 600);
        AddBuilding(own, 14, 700);
        Trail().ReadTrailPoints(*Json(kTrailFile));
        for (int32_t building : {10, 11, 12, 13, 14}) Trail().AddBuilding(building, 0);
    }
    // Puts only the field object into the town, which is where a building number gets its class.
    // Registering the number with the trail table is a separate call, and the tests use the gap
    // between the two.
    static void AddBuilding(TownObject& town, int32_t number, int32_t classId) {
        auto record = std::make_unique<FieldObjectData>();
        record->number = number;
        record->masterObjectId = classId;
        town.fieldObjects[number] = std::move(record);
    }
    static ResearchTrailTable& Trail() { return ResearchTrailTable::Get(); }
    // The id-ordered x offsets of the points the dragons stand on, -1 for a dragon on none.
    static std::vector<int32_t> PointsOf(std::initializer_list<int32_t> dragons) {
        // Gives one x per dragon in the order the dragons are passed. A point whose entry has no
        // posX also reads as -1, so class 700 cannot be checked this way.
        std::vector<int32_t> xs;
        for (int32_t dragon : dragons) {
            ResearchTrailPoint point;
            xs.push_back(Trail().GetDragonTrailPoint(dragon, point, 0) ? point.posX : -1);
        }
        return xs;
    }
};

// By id, class 500 offers x 30, 50 and 70. Dragons 1 and 2 take 30 and 50; once dragon 1 leaves,
// dragon 3 gets the freed 30 and not the untouched 70. A second release of the same dragon reports
// false.
TEST_F(ResearchTrailTableTest, PointsGoLowestIdFirstAndAFreedIdIsReused) {
    EXPECT_EQ(Trail().AssignDragon(1, 10, 0), 1);
    EXPECT_EQ(Trail().AssignDragon(2, 10, 0), 1);
    EXPECT_EQ(PointsOf({1, 2}), (std::vector<int32_t>{30, 50}));
    EXPECT_TRUE(Trail().ReleaseDragon(1, 0));
    EXPECT_FALSE(Trail().ReleaseDragon(1, 0));
    EXPECT_EQ(Trail().AssignDragon(3, 10, 0), 1);
    EXPECT_EQ(PointsOf({1, 2, 3}), (std::vector<int32_t>{-1, 50, 30}));
    EXPECT_EQ(Trail().GetDragonCount(10, 0), 2);
}

TEST_F(ResearchTrailTableTest, AFullBuildingRefusesTheFourthDragonAndTheSearchMovesOn) {
    for (int32_t dragon : {1, 2, 3}) EXPECT_EQ(Trail().AssignDragon(dragon, 10, 0), 1);
    EXPECT_EQ(Trail().AssignDragon(4, 10, 0), 0);
    EXPECT_EQ(Trail().FindBuildingWithFreePoint(0), 11);
    ResearchTrailPoint point;
    ASSERT_TRUE(Trail().GetDragonTrailPoint(3, point, 0));
    // Dragon 3 took the highest id, 7, which the file lists first. The position is thus the place
    // in the file's list, counted from 0, and not the rank by id.
    EXPECT_EQ(point.position, 0);
    EXPECT_TRUE(point.flip);
    EXPECT_EQ(point.motion, "walk");
    EXPECT_EQ(Trail().AssignDragon(4, 11, 0), 1);
}

// A dragon holds at most one point per slot: the second assignment returns 0 and leaves it at
// building 10, although building 11 has room.
TEST_F(ResearchTrailTableTest, ADragonIsPlacedOnceEvenAtAnotherBuilding) {
    EXPECT_EQ(Trail().AssignDragon(1, 10, 0), 1);
    EXPECT_EQ(Trail().AssignDragon(1, 11, 0), 0);
    int32_t building = -5;
    EXPECT_TRUE(Trail().GetDragonBuilding(1, building, 0));
    EXPECT_EQ(building, 10);
    building = -5;
    EXPECT_FALSE(Trail().GetDragonBuilding(2, building, 0));
    EXPECT_EQ(building, -5) << "an unplaced dragon leaves the out value alone";
}

TEST_F(ResearchTrailTableTest, BuildingsThatCannotTakeADragon) {
    struct Case {
        const char* what;
        int32_t building;
    };
    const Case cases[] = {{"a class the file does not list", 12},
                          {"a building that is not registered", 15},
                          {"a registered building that is not on the field on show", 16}};
    // Building 16 is registered but has no field object, so no class can be found for it; 15 has
    // neither.
    Trail().AddBuilding(16, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Trail().AssignDragon(1, c.building, 0), 0);
        EXPECT_EQ(Trail().GetDragonCount(c.building, 0), 0);
    }
    // Everything else full: the search skips the unlisted class and the building not on show.
    for (int32_t dragon = 1; dragon <= 3; ++dragon) Trail().AssignDragon(dragon, 10, 0);
    // The refusals above left dragon 1 unplaced, so dragons 1 to 9 now fill exactly the 3 + 3 + 1
    // + 2 points of buildings 10, 11, 13 and 14. Each needs its own number, since a placed dragon
    // is refused.
    for (int32_t dragon = 4; dragon <= 6; ++dragon) Trail().AssignDragon(dragon, 11, 0);
    Trail().AssignDragon(7, 13, 0);
    Trail().AssignDragon(8, 14, 0);
    Trail().AssignDragon(9, 14, 0);
    EXPECT_EQ(Trail().FindBuildingWithFreePoint(0), -1);
}

TEST_F(ResearchTrailTableTest, TheFileReadsAsItsOwnTypesSay) {
    EXPECT_EQ(Trail().GetPointCount(600), 1) << "the later entry of a class replaces the earlier";
    EXPECT_EQ(Trail().AssignDragon(1, 13, 0), 1);
    EXPECT_EQ(PointsOf({1}), (std::vector<int32_t>{99}));
    EXPECT_EQ(Trail().AssignDragon(2, 14, 0), 1);
    EXPECT_EQ(Trail().AssignDragon(3, 14, 0), 1);
    // Dragon 2 stands on id 1 and dragon 3 on id 2, because the lowest free id goes first; this
    // ties each flip check to its entry.
    ResearchTrailPoint first;
    ResearchTrailPoint second;
    ASSERT_TRUE(Trail().GetDragonTrailPoint(2, first, 0));
    ASSERT_TRUE(Trail().GetDragonTrailPoint(3, second, 0));
    EXPECT_FALSE(first.flip) << "\"flip\": 1 is no JSON true";
    EXPECT_TRUE(second.flip);
    EXPECT_EQ(first.motion, "");
    EXPECT_EQ(first.posX, -1) << "an absent integer reads as -1";
}

TEST_F(ResearchTrailTableTest, DamagedFilesLeaveNoPointsAndSizesAreBounded) {
    // Ten points more than the limit, with ids from 0 up, so that the count must stop at the
    // limit.
    const std::string tooMany = [] {
        std::string points;
        for (int i = 0; i < ResearchTrailTable::kMaxPointsPerClass + 10; ++i)
            points += (i ? "," : "") + std::string(R"({"id":)") + std::to_string(i) + "}";
        return R"({"ResearchTrail":[{"idFClass":500,"index":[)" + points + "]}]}";
    }();
    struct Case {
        const char* file;
        int32_t points;
    };
    // Setup already gave class 500 three points, so a count of 0 also shows that each read starts
    // by dropping the old ones. In the fourth case the bare numbers are skipped and the one object
    // still counts.
    const Case cases[] = {{"{}", 0},
                          {R"({"ResearchTrail":{"idFClass":500}})", 0},
                          {R"({"ResearchTrail":[{"idFClass":500,"index":7}]})", 0},
                          {R"({"ResearchTrail":[{"idFClass":500,"index":[1,2,{"id":4}]}]})", 1},
                          {tooMany.c_str(), ResearchTrailTable::kMaxPointsPerClass}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Trail().ReadTrailPoints(*Json(c.file));
        EXPECT_EQ(Trail().GetPointCount(500), c.points);
    }
}

// Slot 1 is the visited town: its clearing takes every building registered there with its
// dragons, whatever the own town holds, and leaves the own town alone.
TEST_F(ResearchTrailTableTest, AVisitEmptiesSlotOneAndKeepsTheOwnTown) {
    // The same dragon and building numbers are used in both slots on purpose: dragon 1 must still
    // be at building 10 of slot 0 after slot 1 is emptied.
    Trail().AssignDragon(1, 10, 0);
    Trail().AddBuilding(10, 1);
    Trail().AddBuilding(11, 1);
    Trail().AssignDragon(1, 11, 1);
    Trail().ClearTown(1);
    int32_t building = -1;
    EXPECT_FALSE(Trail().GetDragonBuilding(1, building, 1));
    EXPECT_EQ(Trail().AddBuilding(10, 1), 1);
    EXPECT_EQ(Trail().AddBuilding(11, 1), 1);
    EXPECT_TRUE(Trail().GetDragonBuilding(1, building, 0));
    EXPECT_EQ(Trail().GetDragonCount(10, 0), 1);
}

// Only the slot asked matters: a visited building the own town never had goes too.
TEST_F(ResearchTrailTableTest, RemovingABuildingTakesItsDragonsFromTheSlotAsked) {
    Trail().AddBuilding(11, 1);
    Trail().AssignDragon(4, 11, 1);
    Trail().AssignDragon(4, 11, 0);
    // The first removal returns 1 and the repeat 0, as does a number that was never registered.
    // Building 11 stays registered in slot 0 with its dragon.
    EXPECT_EQ(Trail().RemoveBuilding(11, 1), 1);
    EXPECT_EQ(Trail().RemoveBuilding(11, 1), 0);
    int32_t building = -1;
    EXPECT_FALSE(Trail().GetDragonBuilding(4, building, 1));
    EXPECT_TRUE(Trail().GetDragonBuilding(4, building, 0));
    EXPECT_EQ(Trail().RemoveBuilding(99, 0), 0);
}

TEST_F(ResearchTrailTableTest, TheSampleBundleListsTheSampleResearchBuilding) {
    // The bundle folder has to be set before Init, which reads the trail file from it.
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    EXPECT_EQ(Trail().Init(), 1);
    EXPECT_GE(Trail().GetPointCount(1007), 1);
    EXPECT_EQ(Trail().GetPointCount(500), 0) << "the file replaced the points read before";
}

}  // namespace
