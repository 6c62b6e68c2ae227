// Placing a pending order on the field: where the preview lands, what it is, and the move mode.
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"

namespace {

constexpr int32_t kSmall = 1;  // 1 x 1
constexpr int32_t kTall = 2;   // 2 x 3

// The field is a singleton that outlives each test, so objects and the pending order left on it
// would leak into the next one; SetUp builds a fully open town and TearDown empties the field
// again.
class FieldPlacement : public FieldWorldTest {
protected:
    void SetUp() override {
        FieldWorldTest::SetUp();
        AddClass(kSmall, 1, 1);
        AddClass(kTall, 2, 3);
        TownObject& town = AddOwnTown();
        // With all land open, only occupied cells restrict where an order lands; the far corner
        // test narrows this again for itself.
        UnlockEveryTileGroup(town);
        field.Objects().SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
    }

    void TearDown() override {
        RemoveFieldObjects(field);
        field.Placement().Clear();
        FieldWorldTest::TearDown();
    }

    // An ASSERT in a helper returns from the helper alone, so a failed Occupy marks the test as
    // failed but lets its body run on.
    void Occupy(GridCell cell) {
        ASSERT_NE(field.Objects().AddObject(kSmall, cell, false, false, false), kNoObjectId);
    }

    // Callers pass the same size they gave AddClass for the class; fields not set here keep the
    // defaults of PendingPlacement.
    void Order(int32_t kind, int32_t classId, int32_t width, int32_t height) {
        PendingPlacement order;
        order.kind = kind;
        order.masterObjectId = classId;
        order.width = width;
        order.height = height;
        field.Placement().SetPendingPlacement(order);
    }

    // Read from the order, not from the preview, so a test can check that the two agree.
    GridCell Target() const { return {field.Placement().Order().targetX, field.Placement().Order().targetY}; }

    SceneMainField& field = SceneMainField::Get();
};

TEST_F(FieldPlacement, APreviewOnTheStartCellWhenItsNeighboursAreTaken) {
    // These are the four edge neighbours of (20, 20). The start cell itself stays free and is the
    // expected fallback.
    for (GridCell cell : {GridCell{20, 19}, GridCell{21, 20}, GridCell{20, 21}, GridCell{19, 20}})
        Occupy(cell);
    // The previous order's preview, a building by now, still carries its id in the order.
    Order(3, kSmall, 1, 1);
    field.Placement().PlacePendingObject({30, 30}, 3);
    // Kept as a copy, because the order's own preview id names another object after the second
    // placement.
    const uint32_t committed = field.Placement().Order().previewObjectId;
    RanchOnTileObjectInstance* building = field.Objects().GetObjectById(committed);
    ASSERT_NE(building, nullptr);
    // Turns the first preview into a standing building before the next order comes.
    field.Objects().PlaceObject(building->cell, building);
    field.SelectObject(kNoObjectId);
    // The first placement left the field in move mode; going back to normal makes the second one
    // switch modes again, which is the step that must spare the building.
    SetFieldSelection(field, {.mode = kFieldNormal});
    Order(3, kSmall, 1, 1);
    field.Placement().PlacePendingObject({20, 20}, 3);
    EXPECT_NE(field.Objects().GetObjectById(committed), nullptr)
        << "the switch to the move mode removed a building";

    EXPECT_EQ(Target(), (GridCell{20, 20}));
    const RanchOnTileObjectInstance* preview =
        field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->classId, kSmall);
    EXPECT_EQ(preview->cell, (GridCell{20, 20}));
    EXPECT_FALSE(field.Objects().IsOccupiedCell({20, 20})) << "a preview takes no cells";
    EXPECT_EQ(field.Selection().ObjectId(), preview->id);
    EXPECT_EQ(field.Selection().Mode(), kFieldMoveOne);
    EXPECT_EQ(field.Placement().Order().kind, 3) << "the order stays until it is confirmed or cancelled";
}

TEST_F(FieldPlacement, AFlippedOrderIsTestedWithItsFootprintTurned) {
    struct Case {
        int32_t flipped;
        GridCell expected;
    };
    // East of (10, 10), a 2 x 3 fits beside the taken cell (13, 10); a 3 x 2 does not, so the next
    // side, south, takes it.
    for (const Case c : {Case{0, {11, 10}}, Case{1, {10, 11}}}) {
        // Clears the previous pass's preview and blocker, so both cases start from the same field.
        RemoveFieldObjects(field);
        Occupy({13, 10});
        Order(0, kTall, 2, 3);
        // Has to come before the placement, since the flip decides which footprint is tested
        // against the cells.
        field.Placement().SetFlipped(c.flipped != 0);
        field.Placement().PlacePendingObject({10, 10}, 3);
        // From (11, 10) the unturned order covers x 11 to 12 and misses the blocker at x 13;
        // turned, it covers x 11 to 13 and hits it. From (10, 11) the turned one covers y 11 to
        // 12, below the blocker's row.
        EXPECT_EQ(Target(), c.expected) << c.flipped;
        const RanchOnTileObjectInstance* preview =
            field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->mainImage, nullptr);
        EXPECT_EQ(preview->mainImage->IsFlipX(), c.flipped != 0);
        // The order keeps its unturned size even when flipped; only the placement test swaps the
        // sides.
        EXPECT_EQ(field.Placement().Order().width, 2);
        EXPECT_EQ(field.Placement().Order().height, 3);
    }
}

TEST_F(FieldPlacement, DragonsArePlacedAsSpritesAndALairsHatchlingAlwaysAsAHatchling) {
    struct Case {
        int32_t kind;
        int32_t lairNo;
        uint8_t hatchlingByte;
        bool hatchling;
    };
    // The first case has a lair number and a hatchling byte of 0, yet expects a hatchling. The
    // other two have no lair (-1) and follow their byte.
    for (const Case c : {Case{1, 3, 0, true}, Case{4, -1, 0, false}, Case{2, -1, 1, true}}) {
        PendingPlacement order;
        order.kind = c.kind;
        order.masterObjectId = 100;
        order.width = 1;
        order.height = 2;
        order.lairNo = c.lairNo;
        order.race = 1;
        order.costumeParts[4] = 2;
        order.hatchling = c.hatchlingByte;
        field.Placement().SetPendingPlacement(order);
        // Each pass ends in move mode, so without this reset the mode check below could pass on
        // the previous dragon's state.
        SetFieldSelection(field, {.mode = kFieldNormal});
        field.Placement().PlacePendingObject({30, 30}, 3);
        // The cast gives null both for an unknown id and for an object that is not a dragon
        // sprite, so one assertion covers both.
        auto* dragon = dynamic_cast<DragonSprite*>(
            field.Objects().GetObjectById(field.Placement().Order().previewObjectId));
        ASSERT_NE(dragon, nullptr) << c.kind;
        EXPECT_EQ(dragon->hatchling, c.hatchling) << c.kind;
        EXPECT_TRUE(dragon->cloud) << "an eastern dragon with a cloud part";
        EXPECT_EQ(dragon->race, 1);
        EXPECT_EQ(field.Selection().ObjectId(), dragon->id);
        EXPECT_EQ(field.Selection().Mode(), kFieldMoveOne);
    }
}

TEST_F(FieldPlacement, AFarCornerStartStillFindsTheFreeCellsAcrossTheTown) {
    // Only the top-left tile group is unlocked; the order starts at the opposite corner.
    TownObject& town = *State().GetMyTown();
    // Replaces the full unlock made in SetUp.
    town.unlockedTileGroups = {0};
    Order(3, kSmall, 1, 1);
    field.Placement().PlacePendingObject({43, 43}, 3);
    EXPECT_EQ(field.Selection().Mode(), kFieldMoveOne);
    EXPECT_EQ(field.Placement().Order().kind, 3);
    // Group 0 spans cells 0 to 8 on both axes, so the search has to travel at least 35 cells each
    // way from (43, 43). Which free cell it picks is left open.
    EXPECT_LT(field.Placement().Order().targetX, 9);
    EXPECT_LT(field.Placement().Order().targetY, 9);
}

}  // namespace
