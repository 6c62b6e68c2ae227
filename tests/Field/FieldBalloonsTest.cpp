// The marks over the lair and tournament buildings, and the closing of object and dragon menus.
#include <gtest/gtest.h>

#include <algorithm>

#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "State/FieldEvent.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/UIPanelImage.h"
#include "support/GlTestContext.h"

namespace {

// Runs the field's balloon refresh and menu closing against a placed lair building and, in some
// tests, an arena, then reads their child elements, the selection and the event queue. The
// buildings are found through the ids in Landmarks, so these are set after the object is placed. A
// live lair mark is not redrawn in place: one refresh marks it for removal and queues a
// "refreshmenu" event, UpdateBalloons drops it, and the next refresh builds the new one. Menu
// closing also reaches the pending order: in a single move it drops the preview and returns the
// field to normal mode.
class FieldBalloonsTest : public FieldSceneTest {
protected:
    static constexpr int32_t kLairClass = 400;
    static constexpr int32_t kTournamentClass = 401;

    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        lair_ = Place(kLairClass, {5, 5});
        ASSERT_NE(lair_, nullptr);
        Field().Landmarks().lairBuildingId = lair_->id;
    }

    size_t QueuedRefreshes() const {
        const std::vector<std::string> events = QueuedEvents();
        return static_cast<size_t>(std::count(events.begin(), events.end(), "refreshmenu"));
    }

    // A missing mark, or one that is not a panel image, gives an empty string, which matches
    // neither look the tests expect.
    std::string LairLook() const {
        const auto* balloon = dynamic_cast<const UIPanelImage*>(Child(lair_, "LairBalloon"));
        return balloon ? balloon->GetImageName() : std::string();
    }

    // A building order of the class, its preview placed at the cell in the move mode.
    RanchOnTileObjectInstance* PlaceOrder(int32_t classId, GridCell cell) {
        UnlockEveryTileGroup(*own_);
        PendingPlacement order;
        order.kind = 0;
        order.masterObjectId = classId;
        Field().Placement().SetPendingPlacement(order);
        // The pending order has to be set first: placing makes the preview for it and leaves the
        // preview's id in the order, where the return line looks it up.
        Field().Placement().PlacePendingObject(cell, 3);
        return Field().Objects().GetObjectById(Field().Placement().Order().previewObjectId);
    }

    TownObject* own_ = nullptr;
    RanchOnTileObjectInstance* lair_ = nullptr;
};

TEST_F(FieldBalloonsTest, ATownWithoutLairsKeepsItsLairBuildingAsItIs) {
    Field().Balloons().RefreshLairBalloon();
    EXPECT_TRUE(lair_->Children().empty());
    EXPECT_TRUE(SceneMainField::Get().EventQueue().Empty());
}

TEST_F(FieldBalloonsTest, LairMarkShowsTheUnseenLookWhileTheSettingSaysSo) {
    own_->lairCount = 1;
    Field().Balloons().RefreshLairBalloon();
    EXPECT_EQ(LairLook(), "balloon_bubble");
    SetUserSetting("lair", "n");
    Field().Balloons().RefreshLairBalloon();  // the live mark goes and a rebuild is queued
    EXPECT_TRUE(Child(lair_, "LairBalloon")->IsMarkedForRemoval());
    EXPECT_EQ(QueuedRefreshes(), 1u);
    // Drops the balloon marked for removal, which makes room for the one in the new look.
    lair_->UpdateBalloons();
    Field().Balloons().RefreshLairBalloon();  // what the queued event runs
    EXPECT_EQ(LairLook(), "balloon_bubble_new");
}

TEST_F(FieldBalloonsTest, LairRefreshQueuesAtMostTwoRebuilds) {
    own_->lairCount = 2;
    // With 0, 1 or 2 rebuilds already waiting, the second refresh leaves min(queued + 1, 2) of
    // them, that is 1, 2 and 2.
    for (size_t queued : {0u, 1u, 2u}) {
        SCOPED_TRACE(queued);
        SceneMainField::Get().EventQueue().Clear();
        for (size_t i = 0; i < queued; ++i)
            SceneMainField::Get().EventQueue().Add(FieldEvent{"refreshmenu", {}});
        // Takes away the mark left by the previous pass, so that the first refresh builds one and
        // the second finds it live.
        lair_->DeleteAllChildren();
        Field().Balloons().RefreshLairBalloon();
        ASSERT_TRUE(HasKeptChild(lair_, "LairBalloon"));
        // Nothing has changed since the mark was built, yet a refresh that finds it live still
        // marks it for removal.
        Field().Balloons().RefreshLairBalloon();
        EXPECT_TRUE(Child(lair_, "LairBalloon")->IsMarkedForRemoval());
        EXPECT_EQ(QueuedRefreshes(), std::min<size_t>(queued + 1, 2));
    }
}

TEST_F(FieldBalloonsTest, LairMarkLeavesWithTheLastLair) {
    own_->lairCount = 1;
    Field().Balloons().RefreshLairBalloon();
    own_->lairCount = 0;
    Field().Balloons().RefreshLairBalloon();
    EXPECT_TRUE(Child(lair_, "LairBalloon")->IsMarkedForRemoval());
}

TEST_F(FieldBalloonsTest, TournamentBuildingShowsTheBalloonOfItsState) {
    RanchOnTileObjectInstance* arena = Place(kTournamentClass, {9, 9});
    ASSERT_NE(arena, nullptr);
    Field().Landmarks().tournamentBuildingId = arena->id;
    struct Case {
        int32_t enteredDragon;
        int64_t endDate;
        const char* balloon;  // null: none
    };
    // endDate is in seconds, hence the division of kNowMs. No entered dragon means ready, an end
    // 10 s ago means finished, and an end 100 s ahead means running with no balloon.
    const Case cases[] = {
        {0, 0, "TournamentReady"},
        {3, kNowMs / 1000 - 10, "TournamentFinish"},
        {3, kNowMs / 1000 + 100, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balloon ? c.balloon : "running");
        own_->tournament = std::make_unique<TournamentRecord>();
        own_->tournament->buildingNo = 1;
        own_->tournament->enteredDragonNo = c.enteredDragon;
        own_->tournament->endDate = c.endDate;
        for (int step = 0; step < 4; ++step) {  // a state change clears the old balloon first
            Field().Balloons().RefreshTournamentBalloon();
            arena->UpdateBalloons();
        }
        // Both names are looked up in each case, so a balloon left from an earlier state fails
        // too; the null test comes first because a std::string must not be built from null.
        for (const char* name : {"TournamentReady", "TournamentFinish"}) {
            EXPECT_EQ(HasKeptChild(arena, name), c.balloon != nullptr && std::string(c.balloon) == name)
                << name;
        }
    }
}

TEST_F(FieldBalloonsTest, RunningTournamentInTownEditLeavesTheBuildingAlone) {
    RanchOnTileObjectInstance* arena = Place(kTournamentClass, {9, 9});
    ASSERT_NE(arena, nullptr);
    Field().Landmarks().tournamentBuildingId = arena->id;
    own_->tournament = std::make_unique<TournamentRecord>();
    own_->tournament->buildingNo = 1;
    own_->tournament->enteredDragonNo = 3;
    own_->tournament->endDate = kNowMs / 1000 + 100;
    AddPanelChild(*arena, "EditModePanel_MainField");
    SetFieldSelection(Field(), {.mode = kFieldEditTown});
    // In town edit the refresh must keep the edit panel; the same call in normal mode, with the
    // tournament unchanged, removes it.
    Field().Balloons().RefreshTournamentBalloon();
    EXPECT_TRUE(HasKeptChild(arena, "EditModePanel_MainField"));
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    Field().Balloons().RefreshTournamentBalloon();
    EXPECT_FALSE(HasKeptChild(arena, "EditModePanel_MainField"));
}

TEST_F(FieldBalloonsTest, VisitingLeavesTheOwnMarksAlone) {
    // At home this count would give the building a mark, so an empty child list shows that the
    // visit held it back.
    own_->lairCount = 1;
    AddTown(7002);
    State().visiting = true;
    State().visitedAccountNo = 7002;
    Field().Balloons().RefreshLairBalloon();
    Field().Balloons().RefreshTournamentBalloon();
    EXPECT_TRUE(lair_->Children().empty());
}

TEST_F(FieldBalloonsTest, CloseObjectMenuClosesTheMenusAndClearsTheSelection) {
    RanchOnTileObjectInstance* preview = PlaceOrder(kLairClass, {20, 20});
    ASSERT_NE(preview, nullptr);
    SetFieldSelection(Field(), {.mode = kFieldNormal});  // the order waits; no move of the preview
    for (const char* name : {"ObjectBalloon", "TransferUnlockBalloon", "Harvest"})
        AddPanelChild(*lair_, name);
    SetFieldSelection(Field(), {.object = lair_->id});
    Field().RefreshObjectBalloons();
    EXPECT_FALSE(HasKeptChild(lair_, "ObjectBalloon"));
    EXPECT_FALSE(HasKeptChild(lair_, "TransferUnlockBalloon"));
    // "Harvest" is not one of the menus being closed and has to survive.
    EXPECT_TRUE(HasKeptChild(lair_, "Harvest"));
    // A kind of -1 means no order is pending.
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(Field().Objects().GetObjectById(preview->id)->removalFlag);  // only a single move drops it
}

TEST_F(FieldBalloonsTest, CloseObjectMenuEndsASingleMoveByDroppingThePreview) {
    RanchOnTileObjectInstance* preview = PlaceOrder(kLairClass, {20, 20});
    ASSERT_NE(preview, nullptr);
    // The id is copied because the refresh may destroy the preview, after which the pointer must
    // not be used.
    const uint32_t previewId = preview->id;
    ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    SetFieldSelection(Field(), {.object = lair_->id});
    Field().RefreshObjectBalloons();
    const RanchOnTileObjectInstance* left = Field().Objects().GetObjectById(previewId);
    // Either outcome counts as dropped: the object is gone already, or it is flagged and waits for
    // removal.
    EXPECT_TRUE(left == nullptr || left->removalFlag);
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    // With nothing left to place the field is back in its normal mode, as a cancel leaves it.
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
}

TEST_F(FieldBalloonsTest, CloseDragonMenuWithoutADragonDoesNothing) {
    ASSERT_TRUE(Field().Batches().AddDragonHeart(3, 10));
    // The waiting feed is the probe: had the close sent it, opened and xpSum would differ below.
    const int64_t opened = Field().Batches().Feeds().opened;
    ASSERT_NE(opened, -1);
    SetFieldSelection(Field(), {.object = lair_->id});
    Field().Balloons().CloseDragonMenu();
    EXPECT_EQ(Field().Selection().ObjectId(), lair_->id);
    EXPECT_EQ(Field().Batches().Feeds().opened, opened);  // nothing sent
    EXPECT_EQ(Field().Batches().Feeds().xpSum, 10);
}

TEST_F(FieldBalloonsTest, CloseDragonMenuClosesTheDragonsBalloon) {
    RanchOnTileObjectInstance* dragon = Place(kLairClass, {12, 12});
    ASSERT_NE(dragon, nullptr);
    // An object of the lair class plays the dragon here; the binding to number 3 makes it that
    // dragon's object.
    Field().DragonSprites().Bind(3, dragon->id);
    AddPanelChild(*dragon, "DragonBalloon");
    SetFieldSelection(Field(), {.object = dragon->id, .dragon = 3});
    Field().Balloons().CloseDragonMenu();
    EXPECT_FALSE(HasKeptChild(dragon, "DragonBalloon"));
    EXPECT_EQ(Field().Selection().DragonNo(), -1);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
}

TEST_F(FieldBalloonsTest, EndingASingleMoveReconnectsTheFloorAroundThePiece) {
    REQUIRE_GL_CONTEXT();
    // One picture per look of the floor class, told apart by their widths.
    const std::pair<const char*, int32_t> looks[] = {{"tfloor", 8}, {"tfloorn", 9}, {"tfloors", 10}};
    // The width tells which look is loaded: 8 is the plain floor, and 9 is the one expected with a
    // piece to the north.
    for (const auto& [name, width] : looks) {
        WriteBundlePng(folders_.Caches(), std::string(name) + ".png", PartlyOpaqueImage(width, 4, 0));
    }
    constexpr int32_t kFloor = 700;
    AddClass(kFloor, 1, 1, 3);
    FieldObjectLayerMasterRecord& layer = Store().fieldObjectLayers[kFloor];
    layer.id = kFloor;
    layer.land_image_name = "tfloor";
    FieldObjectData& moved = AddRecord(*own_, 30, kFloor, {20, 20});
    FieldObjectData& below = AddRecord(*own_, 31, kFloor, {20, 21});
    RanchOnTileObjectInstance* piece = Place(kFloor, {20, 20}, &moved);
    RanchOnTileObjectInstance* neighbour = Place(kFloor, {20, 21}, &below);
    ASSERT_TRUE(piece && neighbour && neighbour->landImage);
    // Placing the two pieces side by side has not connected them yet, so the neighbour still shows
    // the plain look.
    ASSERT_EQ(neighbour->landImage->GetSize().width, 8);
    // No order is pending: the mode alone makes the refresh end a single move and work out the
    // floor around the chosen piece again.
    SetFieldSelection(Field(), {.object = piece->id, .mode = kFieldMoveOne});
    Field().RefreshObjectBalloons();
    EXPECT_EQ(neighbour->landImage->GetSize().width, 9);  // the piece to its north is counted
    GlTestContext::ResetGraphics();
}

}  // namespace
