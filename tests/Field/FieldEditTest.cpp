// Town edit: taking objects up, moving, turning and setting them down, the move list, restoring
// refused places, and the edit requests as the server receives them.
#include <string>
#include <utility>
#include <vector>

#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"

namespace {

constexpr int32_t kHouse = 10;  // 1 x 1
constexpr int32_t kShed = 11;   // 2 x 1, turns into 1 x 2
constexpr int32_t kFloor = 12;  // a connected floor piece
constexpr int32_t kKeeper = 209;

class FieldEdit : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        AddClass(kHouse, 1, 1);
        AddClass(kShed, 2, 1);
        AddClass(kFloor, 1, 1, 3);
        TownObject& town = AddOwnTown();
        UnlockEveryTileGroup(town);
        Field().SetEditMode(kFieldEditTown);
    }

    void TearDown() override {
        Field().editMoves.clear();
        Field().editStoredObjects.clear();
        Field().editedObjectId = kNoObjectId;
        Field().objects.RemoveAllObjects();
        FieldSceneTest::TearDown();
    }

    // A recorded object standing at its record's cell.
    RanchOnTileObjectInstance* Building(int32_t number, int32_t classId, GridCell cell) {
        return Place(classId, cell, &AddRecord(*GameStateManager::Get().GetMyTown(), number, classId, cell));
    }

    // Takes the object up, drags it along the cells and lifts the finger.
    bool MoveTo(RanchOnTileObjectInstance* object, std::vector<GridCell> cells) {
        if (!Field().PickUpForEdit(object->id)) return false;
        bool dropped = false;
        for (const GridCell cell : cells) {
            Field().DragEditedObjectTo(cell);
            dropped = Field().DropEditedObject();
        }
        Field().SetDownEditedObject();
        return dropped;
    }
};

TEST_F(FieldEdit, MovesLeaveOneRecordFromTheServersPlace) {
    struct Case {
        const char* name;
        std::vector<GridCell> cells;
        std::string moveText;  // empty: nothing to send
        GridCell standsAt;
    };
    const std::vector<Case> cases{
        {"one move", {{5, 5}}, "1,5,5,0", {5, 5}},
        {"two moves keep the first from", {{5, 5}, {6, 7}}, "1,6,7,0", {6, 7}},
        {"away and back leaves nothing", {{5, 5}, {2, 2}}, "", {2, 2}},
        {"onto a taken cell records nothing", {{8, 8}}, "", {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RanchOnTileObjectInstance* house = Building(1, kHouse, {2, 2});
        Building(2, kHouse, {8, 8});
        MoveTo(house, c.cells);
        EXPECT_EQ(Field().EditMoveText(), c.moveText);
        EXPECT_EQ(house->cell, c.standsAt);
        if (!c.moveText.empty()) {
            ASSERT_EQ(Field().editMoves.size(), 1u);
            const EditMoveRecord& move = Field().editMoves.begin()->second;
            EXPECT_EQ(std::make_pair(move.fromX, move.fromY), std::make_pair(2, 2));
            EXPECT_EQ(std::make_pair(house->record->posX, house->record->posY),
                      std::make_pair(c.standsAt.x, c.standsAt.y));
            EXPECT_TRUE(Field().objects.IsOccupiedCell(c.standsAt)) << "a set-down object marks its cells";
            EXPECT_FALSE(Field().objects.IsOccupiedCell({2, 2}));
            EXPECT_EQ(Field().selectedObjectId, kNoObjectId);
        } else if (c.standsAt == GridCell{8, 8}) {
            EXPECT_EQ(Field().selectedObjectId, house->id) << "a refused place keeps the object selected";
            Field().ConfirmEditedObject();
            EXPECT_EQ(house->cell, (GridCell{2, 2})) << "confirming puts it back at its record's cell";
            EXPECT_TRUE(Field().objects.IsOccupiedCell({2, 2}));
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FieldEdit, TurningRecordsTheDirectionAndFloorsDoNotTurn) {
    RanchOnTileObjectInstance* shed = Building(1, kShed, {4, 4});
    ASSERT_TRUE(Field().PickUpForEdit(shed->id));
    Field().RotateEditedObject();
    EXPECT_EQ(Field().EditMoveText(), "1,4,4,1");
    EXPECT_EQ(shed->GetFootprint(), (GridSize{1, 2}));
    EXPECT_EQ(shed->record->direction, 1);
    Field().RotateEditedObject();
    EXPECT_EQ(Field().EditMoveText(), "") << "turned back: the server's place again";
    Field().ConfirmEditedObject();

    RanchOnTileObjectInstance* floor = Building(2, kFloor, {9, 9});
    ASSERT_TRUE(Field().PickUpForEdit(floor->id));
    Field().RotateEditedObject();
    EXPECT_FALSE(floor->IsMirrored());
    EXPECT_TRUE(Field().editMoves.empty());
}

TEST_F(FieldEdit, ClosingWithoutEditsPutsARefusedObjectBack) {
    RanchOnTileObjectInstance* house = Building(1, kHouse, {3, 3});
    Building(2, kHouse, {7, 7});
    ASSERT_TRUE(Field().PickUpForEdit(house->id));
    Field().DragEditedObjectTo({7, 7});
    EXPECT_FALSE(Field().DropEditedObject());
    Field().CloseEditMode();
    EXPECT_EQ(Field().fieldMode, kFieldNormal);
    EXPECT_EQ(house->cell, (GridCell{3, 3}));
    EXPECT_TRUE(Field().objects.IsOccupiedCell({3, 3}));
    EXPECT_EQ(Field().selectedObjectId, kNoObjectId);
}

TEST_F(FieldEdit, RefusedPickUps) {
    TownObject& town = *GameStateManager::Get().GetMyTown();
    AddTaggedClass(20, "/not_move/");
    RanchOnTileObjectInstance* fixed = Building(1, 20, {2, 2});
    RanchOnTileObjectInstance* locked = Building(2, kHouse, {2, 30});
    town.unlockedTileGroups.erase(300);
    RanchOnTileObjectInstance* bare = Place(kHouse, {5, 5});
    for (RanchOnTileObjectInstance* object : {fixed, locked, bare}) {
        EXPECT_FALSE(Field().PickUpForEdit(object->id));
        EXPECT_EQ(Field().selectedObjectId, kNoObjectId);
    }
}

TEST_F(FieldEdit, ASpotKeepersMoveBelongsToTheDragonsObject) {
    TownObject& town = *GameStateManager::Get().GetMyTown();
    FieldObjectData& lair = AddRecord(town, 40, kHouse, {6, 6});
    RanchOnTileObjectInstance* keeper = Building(-2, kKeeper, {6, 6});
    keeper->record->placeholderObjectNo = 40;
    MoveTo(keeper, {{10, 11}});
    EXPECT_EQ(Field().EditMoveText(), "40,10,11,0");
    EXPECT_EQ(std::make_pair(lair.posX, lair.posY), std::make_pair(10, 11));
}

// The edit requests as the local test server receives them.
class FieldEditBatches : public FieldServerTest {
protected:
    void SetUp() override {
        FieldServerTest::SetUp();
        if (HasFatalFailure()) return;
        Field().objects.SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
        UnlockEveryTileGroup(OwnTown());
        Field().fieldMode = kFieldEditTown;
    }

    void TearDown() override {
        Field().editMoves.clear();
        Field().editStoredObjects.clear();
        Field().editedObjectId = kNoObjectId;
        Field().objects.RemoveAllObjects();
        FieldServerTest::TearDown();
    }

    // The login town's object of that number, standing at its record's cell.
    RanchOnTileObjectInstance* Stand(int32_t number) {
        FieldObjectData* record = OwnTown().GetFieldObjectData(number);
        EXPECT_NE(record, nullptr);
        if (record == nullptr) return nullptr;
        const uint32_t id = Field().objects.AddObject(record->masterObjectId, {record->posX, record->posY},
                                                      false, false, false);
        RanchOnTileObjectInstance* object = Field().objects.GetObjectById(id);
        if (object != nullptr) object->record = record;
        return object;
    }

    void Move(RanchOnTileObjectInstance* object, GridCell to) {
        ASSERT_TRUE(Field().PickUpForEdit(object->id));
        Field().DragEditedObjectTo(to);
        ASSERT_TRUE(Field().DropEditedObject());
        ASSERT_TRUE(Field().SetDownEditedObject());
    }
};

TEST_F(FieldEditBatches, LeavingSendsTheMovesInObjectOrder) {
    struct Case {
        int32_t storage;
        GridCell mailbox, lab;
        const char* action;
        const char* body;
    };
    const Case cases[] = {
        {1, {20, 20}, {25, 5}, "field/edit_batch", R"({"il":"","ml":"3,20,20,0|6,25,5,0"})"},
        {0, {21, 22}, {30, 6}, "field/move_batch", R"({"l":"3,21,22,0|6,30,6,0"})"},
    };
    GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = c.storage;
        Field().fieldMode = kFieldEditTown;
        Move(Stand(6), c.lab);
        Move(Stand(3), c.mailbox);
        NoteQueued();
        EXPECT_TRUE(queued.empty()) << "below the threshold nothing goes out early";
        Field().CloseEditMode();
        NoteQueued();
        server.Clear();
        const std::vector<ServerLogEntry> log = SendQueued();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Action(), c.action);
        EXPECT_EQ(log[0].Field("j"), c.body);
        EXPECT_EQ(Field().fieldMode, kFieldEditTown) << "the reply leaves town edit";
        Field().OnEditBatchResult(true, true);
        EXPECT_EQ(Field().fieldMode, kFieldNormal);
        EXPECT_TRUE(Field().editMoves.empty());
        Field().objects.RemoveAllObjects();
        queued.clear();
    }
}

TEST_F(FieldEditBatches, TheThresholdSendsAnEarlyBatchOnlyWithStorage) {
    GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD = 2;
    GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = 0;
    Move(Stand(3), {20, 20});
    Move(Stand(6), {25, 5});
    NoteQueued();
    EXPECT_TRUE(queued.empty()) << "storage off: no early batch";

    GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = 1;
    Move(Stand(7), {30, 30});
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::FieldEditBatchFlush);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Field("j"), R"({"il":"","ml":"3,20,20,0|6,25,5,0|7,30,30,0"})");
    Field().OnEditBatchResult(true, false);
    EXPECT_EQ(Field().fieldMode, kFieldEditTown) << "an early batch keeps town edit";
    EXPECT_TRUE(Field().editMoves.empty());
}

TEST_F(FieldEditBatches, ClosingWithNothingChangedSendsNothing) {
    Field().CloseEditMode();
    NoteQueued();
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(Field().fieldMode, kFieldNormal);
}

}  // namespace
