// The object manager: ids, the placement rules and the occupied, blocking and standing cells.
#include "App/Clock.h"
#include "App/GameRandom.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {

constexpr int32_t kSmallObject = 1;  // 1 x 1 ordinary object
constexpr int32_t kWide = 2;         // 2 x 1 ordinary object
constexpr int32_t kLarge = 3;        // 3 x 3 ordinary object
constexpr int32_t kBuilding = 4;     // 3 x 3 anchored building (placement type 1)
constexpr int32_t kPost = 5;         // 2 x 2 anchored building
constexpr int32_t kExempt = 4538;

class WorldOccupancyTest : public FieldWorldTest {
protected:
    void SetUp() override {
        FieldWorldTest::SetUp();
        AddClass(kSmallObject, 1, 1);
        AddClass(kWide, 2, 1);
        AddClass(kLarge, 3, 3);
        AddClass(kBuilding, 3, 3, 1);
        AddClass(kPost, 2, 2, 1);
        AddClass(kExempt, 1, 1);
        // The whole town unlocked, so strict placement tests only the cells.
        TownObject& town = AddOwnTown();
        UnlockEveryTileGroup(town);
    }

    TownObject& Town() { return *State().GetMyTown(); }

    uint32_t Add(int32_t classId, GridCell cell, bool strict = false) {
        return manager_.AddObject(classId, cell, false, false, strict);
    }

    FieldObjectData& Record(int32_t number) {
        records_.push_back(std::make_unique<FieldObjectData>());
        records_.back()->number = number;
        return *records_.back();
    }

    std::vector<std::unique_ptr<FieldObjectData>> records_;
    int64_t now_ = kNowMs;
};

TEST_F(WorldOccupancyTest, IdsCountUpAndARefusedIdIsGivenBack) {
    EXPECT_EQ(Add(kSmallObject, {1, 1}), 0u);
    EXPECT_EQ(Add(kSmallObject, {2, 1}), 1u);
    EXPECT_EQ(Add(kSmallObject, {2, 1}), kNoObjectId);  // occupied
    EXPECT_EQ(Add(99, {5, 5}), kNoObjectId);            // no master row
    EXPECT_EQ(Add(kSmallObject, {3, 1}), 2u);
    EXPECT_EQ(manager_.ObjectCount(), 3u);
    manager_.RemoveAllObjects();
    EXPECT_EQ(Add(kSmallObject, {3, 1}), 0u);
    EXPECT_FALSE(manager_.IsOccupiedCell({1, 1}));
}

TEST_F(WorldOccupancyTest, PlacementTable) {
    struct Case {
        int32_t classId;
        GridCell cell;
        bool fits;
    };
    const Case cases[] = {
        {kLarge, {41, 41}, true},  {kLarge, {42, 41}, false}, {kLarge, {41, 42}, false},
        {kWide, {-1, 5}, false},   {kWide, {42, 0}, true},    {kWide, {43, 0}, false},
        {kExempt, {60, -3}, true},  // exempt classes stand anywhere
    };
    for (const Case& c : cases) {
        const uint32_t id = manager_.AddObject(c.classId, c.cell, false, true, false);
        EXPECT_EQ(manager_.CanPlaceObject(id, c.cell, false, false), c.fits)
            << c.classId << " at " << c.cell.x << "," << c.cell.y;
    }
}

TEST_F(WorldOccupancyTest, StrictPlacementKeepsRealRecordsInUnlockedGroups) {
    Town().unlockedTileGroups = {0};  // cells 0-8 x 0-8
    const uint32_t id = manager_.AddObject(kSmallObject, {20, 20}, false, true, false);
    manager_.GetObjectById(id)->record = &Record(15);
    EXPECT_FALSE(manager_.CanPlaceObject(id, {20, 20}, false, true));
    EXPECT_TRUE(manager_.CanPlaceObject(id, {4, 4}, false, true));
    EXPECT_TRUE(manager_.CanPlaceObject(id, {20, 20}, false, false));
    manager_.GetObjectById(id)->record = &Record(-3);  // client-made
    EXPECT_TRUE(manager_.CanPlaceObject(id, {20, 20}, false, true));
}

TEST_F(WorldOccupancyTest, BuildingsBlockTheirFootprintAndOccupyTheirCentre) {
    const uint32_t first = Add(kBuilding, {10, 10});
    ASSERT_NE(first, kNoObjectId);
    EXPECT_TRUE(manager_.IsOccupiedCell({11, 11}));
    EXPECT_FALSE(manager_.IsOccupiedCell({10, 10}));
    EXPECT_TRUE(manager_.IsBlockingCell({10, 10}));
    EXPECT_EQ(Add(kSmallObject, {10, 10}), kNoObjectId);  // blocking though not occupied
    // A second building may cover the first's corner while neither centre lies in the other.
    const uint32_t second = Add(kBuilding, {12, 12});
    EXPECT_NE(second, kNoObjectId);
    // A building's centre where it is tried, not where it stands, decides: a 2 x 2 building
    // moved to (9, 9) would have its centre on the blocking (10, 10).
    const uint32_t post = Add(kPost, {20, 20});
    ASSERT_NE(post, kNoObjectId);
    EXPECT_FALSE(manager_.TryMoveObject(post, {9, 9}));
    EXPECT_EQ(manager_.GetObjectById(post)->cell, (GridCell{20, 20}));
    EXPECT_TRUE(manager_.IsOccupiedCell({21, 21}));
    EXPECT_TRUE(manager_.TryMoveObject(post, {8, 8}));  // centre (9, 9): free, footprint overlaps
    EXPECT_FALSE(manager_.IsOccupiedCell({21, 21}));
    // Removing one leaves the cells the other still blocks.
    EXPECT_TRUE(manager_.RemoveObject(second, true));
    EXPECT_TRUE(manager_.IsBlockingCell({12, 12}));
    EXPECT_FALSE(manager_.IsBlockingCell({13, 13}));
}

TEST_F(WorldOccupancyTest, MarkingOccupiedCellsMarksAsPlacementDoes) {
    // A building marked at a new place blocks its footprint there and occupies its centre, and no
    // longer holds the cells it marked before; unmarking frees them all.
    const uint32_t id = Add(kBuilding, {10, 10});
    ASSERT_NE(id, kNoObjectId);
    const RanchOnTileObjectInstance* building = manager_.GetObjectById(id);
    manager_.MarkOccupiedCells(building, {30, 30}, {3, 3}, true);
    EXPECT_FALSE(manager_.IsOccupiedCell({11, 11}));
    EXPECT_FALSE(manager_.IsBlockingCell({10, 10}));
    EXPECT_TRUE(manager_.IsBlockingCell({30, 30}));
    EXPECT_FALSE(manager_.IsOccupiedCell({30, 30}));
    EXPECT_TRUE(manager_.IsOccupiedCell({31, 31}));
    manager_.MarkOccupiedCells(building, {30, 30}, {3, 3}, false);
    EXPECT_FALSE(manager_.IsBlockingCell({30, 30}));
    EXPECT_FALSE(manager_.IsOccupiedCell({31, 31}));
}

TEST_F(WorldOccupancyTest, SharedCellsStayTakenUntilTheirLastObjectLeaves) {
    const uint32_t shop = Add(kWide, {5, 5});
    manager_.GetObjectById(shop)->record = &Record(31);
    manager_.RebuildOccupancy();  // the record now makes its cells standing ones
    DragonSprite* dragon = manager_.AddDragonSprite({5, 5}, manager_.CreateDragonSprite(0, false, false),
                                                    false, false, false, false);
    ASSERT_NE(dragon, nullptr);
    EXPECT_TRUE(manager_.IsOccupiedCell({5, 6}));
    EXPECT_TRUE(manager_.IsStandingCell({5, 5}));
    EXPECT_FALSE(manager_.IsStandingCell({5, 6}));  // a dragon without record does not stand
    EXPECT_FALSE(manager_.IsAreaWalkable({5, 5}, {1, 1}));
    EXPECT_TRUE(manager_.IsAreaWalkable({5, 6}, {1, 1}));

    // Turning the dragon onto the shop's second cell fails and leaves it as it stood.
    EXPECT_FALSE(manager_.SetObjectMirrored(dragon->id, true));
    EXPECT_FALSE(dragon->IsMirrored());
    EXPECT_TRUE(manager_.IsOccupiedCell({5, 6}));
    // Moving the dragon away keeps the shop's cell.
    EXPECT_TRUE(manager_.TryMoveObject(dragon->id, {20, 20}));
    EXPECT_TRUE(manager_.IsOccupiedCell({5, 5}));
    EXPECT_FALSE(manager_.IsOccupiedCell({5, 6}));
    EXPECT_TRUE(manager_.SetObjectMirrored(dragon->id, true));
    EXPECT_TRUE(dragon->IsMirrored());
    EXPECT_TRUE(manager_.IsOccupiedCell({21, 20}));
    EXPECT_FALSE(manager_.IsOccupiedCell({20, 21}));

    // Back over the shop (dragons are not tested), then gone: the shop's cells stay taken.
    manager_.PlaceObject({5, 5}, dragon);
    EXPECT_TRUE(manager_.RemoveObject(dragon->id, true));
    EXPECT_TRUE(manager_.IsOccupiedCell({5, 5}));
    EXPECT_TRUE(manager_.IsStandingCell({5, 5}));
    EXPECT_TRUE(manager_.IsOccupiedCell({6, 5}));
    EXPECT_FALSE(manager_.IsOccupiedCell({5, 6}));
    EXPECT_TRUE(manager_.RemoveObject(shop, true));
    EXPECT_FALSE(manager_.IsOccupiedCell({5, 5}));
    EXPECT_FALSE(manager_.IsStandingCell({5, 5}));
    // Placing the grid again marks nothing twice.
    const uint32_t again = Add(kSmallObject, {7, 7});
    manager_.SetGridSize(44, 44);
    manager_.RemoveObject(again, true);
    EXPECT_FALSE(manager_.IsOccupiedCell({7, 7}));
}

TEST_F(WorldOccupancyTest, DeferredRemovalAndGridQueries) {
    const uint32_t id = Add(kSmallObject, {1, 1});
    EXPECT_TRUE(manager_.RemoveObject(id, false));
    EXPECT_NE(manager_.GetObjectById(id), nullptr);
    manager_.UpdateObjects();
    EXPECT_EQ(manager_.GetObjectById(id), nullptr);
    EXPECT_FALSE(manager_.IsOccupiedCell({1, 1}));
    EXPECT_FALSE(manager_.RemoveObject(id, true));

    const uint32_t corner = manager_.AddObject(kSmallObject, {44, 44}, false, true, false);
    EXPECT_TRUE(manager_.IsObjectInGrid(corner));
    manager_.GetObjectById(corner)->cell = {-1, 3};
    EXPECT_FALSE(manager_.IsObjectInGrid(corner));
    EXPECT_FALSE(manager_.IsAreaWalkable({0, 5}, {1, 1}));
    EXPECT_FALSE(manager_.IsAreaWalkable({5, 0}, {2, 2}));
    EXPECT_TRUE(manager_.IsAreaWalkable({1, 1}, {2, 2}));
    EXPECT_TRUE(manager_.IsAreaWalkable({0, 0}, {0, 0}));

    const uint32_t numbered = Add(kSmallObject, {9, 9});
    manager_.GetObjectById(numbered)->record = &Record(404);
    EXPECT_EQ(manager_.FindObjectByRecordNo(404), manager_.GetObjectById(numbered));
    EXPECT_EQ(manager_.FindObjectByRecordNo(405), nullptr);
}

TEST_F(WorldOccupancyTest, NpcWalksOnlyOverFreeCellsOfUnlockedGroups) {
    TownObject& town = Town();
    town.unlockedTileGroups = {0};
    NpcTemplateMasterRecord& row = Store().npcTemplates[3];
    row.npc_classid = 3;
    row.speed = 100;
    // Everything of the group but column 1 and row 1 is taken by shops.
    for (int32_t y = 2; y < 9; ++y) {
        for (int32_t x = 2; x < 9; ++x)
            manager_.GetObjectById(Add(kSmallObject, {x, y}))->record = &Record(y * 10 + x);
    }
    manager_.RebuildOccupancy();
    SeedGameRandom(7);
    NPCSprite* npc = manager_.AddNPCSprite(3);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->cell, (GridCell{-1, -1}));
    SetTimeSource([this] { return now_; });
    std::set<GridCell> visited;
    for (int step = 0; step < 400; ++step) {
        manager_.UpdateObjects();
        now_ += 250;
        for (const GridCell cell : {npc->GetFromCell(), npc->GetToCell()}) {
            EXPECT_TRUE(manager_.IsAreaWalkable(cell, {1, 1})) << cell.x << "," << cell.y;
            EXPECT_TRUE(town.IsInUnlockedTileGroup(cell.x, cell.y)) << cell.x << "," << cell.y;
            visited.insert(cell);
        }
    }
    EXPECT_GT(visited.size(), 3u);  // it really walks
    EXPECT_FALSE(manager_.IsOccupiedCell({-1, -1}));
}

}  // namespace
