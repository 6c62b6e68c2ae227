// The isometric grid and the on-tile object: conversions, base points, footprints and child widgets.
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "UI/UIElement.h"
#include "UI/UIItemBox.h"

namespace {

class WorldGridTest : public FieldWorldTest {};

TEST_F(WorldGridTest, GridOriginAndConversionsOnTheTownGrid) {
    EXPECT_EQ(GetGridOrigin(), (GridCell{31, -10}));
    struct Case {
        GridCell cell;
        UIPoint top;
    };
    for (const Case& c :
         {Case{{0, 0}, {1476, 378}}, Case{{43, 43}, {1476, 1926}}, Case{{20, 20}, {1476, 1098}}}) {
        EXPECT_EQ(GridToScreen(c.cell), c.top) << c.cell.x << "," << c.cell.y;
    }
    // Truncation toward zero: the centre of (0, 0) lands in (0, 1).
    EXPECT_EQ(ScreenToGrid({1476, 1116}), (GridCell{20, 20}));
    EXPECT_EQ(ScreenToGrid({1476, 396}), (GridCell{0, 1}));
}

TEST_F(WorldGridTest, BasePointsFollowImageRectangleOffsetAndDirection) {
    AddClass(3, 2, 3);
    AddClass(5, 3, 1, 2);  // floor piece
    AddClass(6, 3, 1);
    AddClass(209, 3, 3);
    struct Case {
        int32_t classId;
        GridCell cell;
        bool mirrored;
        UIPoint base;
        GridSize footprint;
    };
    const Case cases[] = {
        {3, {10, 5}, false, {1638, 738}, {2, 3}},
        {3, {10, 5}, true, {1674, 738}, {3, 2}},
        {6, {0, 0}, false, {1476 + 36, 378 + 72}, {3, 1}},
        {5, {0, 0}, false, {1476 + 36 - 36, 378 + 72 - 18}, {3, 1}},  // one cell back along x
        {209, {10, 5}, false, GridToScreen({11, 6}), {3, 3}},         // image on one cell
    };
    for (const Case& c : cases) {
        auto object = CreateOnTileObject(c.classId);
        ASSERT_NE(object, nullptr);
        object->cell = c.cell;
        object->mainImage->SetFlipX(c.mirrored);
        EXPECT_EQ(object->GetBasePoint(), c.base) << c.classId << (c.mirrored ? " mirrored" : "");
        EXPECT_EQ(object->GetFootprint(), c.footprint) << c.classId;
    }
    EXPECT_EQ(CreateOnTileObject(77), nullptr);
}

TEST_F(WorldGridTest, ObjectFieldsComeFromMasterAndShopRows) {
    FieldObjectMasterRecord& row = AddClass(12, 2, 2, 1, "abcd");  // 4 characters: no picture
    row.picking_sound = "pick_wood";
    ShopMasterRecord& offer = Store().shopItems[900];
    offer.shop_id = 900;
    offer.object_id = 12;
    offer.scale = 80;
    offer.offset_x = 3;
    offer.offset_y = -4;
    auto object = CreateOnTileObject(12);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->classId, 12);
    EXPECT_TRUE(object->IsPlacementType1());
    EXPECT_FALSE(object->IsPlacementType2());
    EXPECT_EQ(object->touchSound, "pick_wood");
    EXPECT_FLOAT_EQ(object->iconScale, 80.0f);
    EXPECT_EQ(object->iconOffsetX, 3);
    EXPECT_EQ(object->iconOffsetY, -4);
    EXPECT_TRUE(object->imageName.empty());
    EXPECT_EQ(object->GetImageRect(), RanchOnTileObjectInstance::Box{});
    EXPECT_EQ(object->GetFootprintCentre(), (GridCell{1, 1}));
    object->cell = {4, 7};
    EXPECT_EQ(object->GetFootprintCentre(), (GridCell{5, 8}));
    // Without a shop row the default offer stands in.
    AddClass(13, 1, 1);
    EXPECT_FLOAT_EQ(CreateOnTileObject(13)->iconScale, 100.0f);
}

TEST_F(WorldGridTest, ChildWidgetsAreAddedOnceQueuedAndRemovedOnePerStep) {
    AddClass(1, 1, 1);
    auto object = CreateOnTileObject(1);
    std::unique_ptr<UIElement> first = std::make_unique<UIElement>("Harvest");
    std::unique_ptr<UIElement> second = std::make_unique<UIElement>("Harvest");
    EXPECT_TRUE(object->AddChildElement(first));
    EXPECT_EQ(first, nullptr);
    EXPECT_FALSE(object->AddChildElement(second));
    ASSERT_NE(second, nullptr);  // still the caller's

    // A queued widget replaces its namesake in the step after the old one went.
    std::unique_ptr<UIElement> menu = std::make_unique<UIElement>("ArbeitMenu");
    ASSERT_TRUE(object->AddChildElement(menu));
    UIElement* oldMenu = object->GetChildElement("ArbeitMenu");
    auto newMenu = std::make_unique<UIElement>("ArbeitMenu");
    UIElement* replacement = newMenu.get();
    object->QueueChildElement(std::move(newMenu));
    EXPECT_TRUE(oldMenu->IsMarkedForRemoval());

    object->RemoveChildElement("Harvest");
    // "ArbeitMenu" sorts before "Harvest": it goes first, its replacement comes in the same step.
    object->UpdateBalloons();
    EXPECT_EQ(object->GetChildElement("ArbeitMenu"), replacement);
    EXPECT_TRUE(object->HasChildElement("Harvest"));
    object->UpdateBalloons();
    EXPECT_FALSE(object->HasChildElement("Harvest"));
    EXPECT_EQ(object->Children().size(), 1u);

    // An expired child goes like a marked one; deleting is at once.
    auto timed = std::make_unique<UIElement>("Timed");
    timed->SetLifeTime(1);
    ASSERT_TRUE(object->AddChildElement(timed));
    object->UpdateBalloons();
    EXPECT_FALSE(object->HasChildElement("Timed"));
    object->DeleteChildElement("ArbeitMenu");
    EXPECT_TRUE(object->Children().empty());
}

TEST_F(WorldGridTest, ItemBoxesShowOnTileObjectsAtTheirIconScaleAndOffsets) {
    AddClass(21, 2, 3);
    ShopMasterRecord& offer = Store().shopItems[5];
    offer.object_id = 21;
    offer.scale = 50;
    offer.offset_x = 3;
    offer.offset_y = -4;
    RegisterFieldObjectIcons();
    UIItemBox box("ibox_item");
    ASSERT_TRUE(box.SetClassId(21, 2.0f));
    const auto* icon = dynamic_cast<const FieldObjectIcon*>(box.GetIcon());
    ASSERT_NE(icon, nullptr);
    EXPECT_FLOAT_EQ(icon->GetDrawScale(), 1.0f);  // 2 x 50 %
    const RanchOnTileObjectInstance& object = icon->GetObject();
    EXPECT_EQ(object.GetFootprint(), (GridSize{1, 1}));
    // One cell whose top is the widget's origin: the picture stands 36 below it, moved by the offsets.
    EXPECT_EQ(object.mainImage->GetPosition(), (UIPoint{3, 32}));
    EXPECT_FALSE(box.SetClassId(22, 1.0f));
    EXPECT_EQ(box.GetIcon(), nullptr);
    UIItemBox::SetIconFactory(nullptr);
}

}  // namespace
