// The field's sprites: a dragon's status balloon, and a townsperson's walk and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/GameRandom.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldEventRunner.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/SpritedObject.h"
#include "State/DragonData.h"
#include "State/FieldEvent.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "support/GlTestContext.h"

namespace {

constexpr int32_t kSpriteDragonNo = 3;

class DragonStatusBalloonTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        dragon_ = &AddDragonWithSpot(*own_, kSpriteDragonNo, {10, 10});
    }

    DragonSprite* Dragon() { return DragonObject(kSpriteDragonNo); }

    // One update step of the dragon: its balloon follows the record.
    void Step() { Dragon()->UpdateBalloons(); }

    TownObject* own_ = nullptr;
    DragonData* dragon_ = nullptr;
};

TEST_F(DragonStatusBalloonTest, MatingResultsComeFirstThenTheFinishedResearch) {
    dragon_->receiptCount = 2;
    dragon_->researchId = 4;
    dragon_->researchEndMs = kNowMs;
    Field().PlaceFieldObjects();
    ASSERT_NE(Dragon(), nullptr);
    ASSERT_TRUE(HasKeptChild(Dragon(), "MatingReceipt"));
    EXPECT_EQ(Child(Dragon(), "MatingReceipt")->GetChild("count")->GetText(), "2");
    EXPECT_FALSE(HasKeptChild(Dragon(), "ResearchFinish"));

    dragon_->receiptCount = 0;
    Step();
    EXPECT_FALSE(HasKeptChild(Dragon(), "MatingReceipt"));
    EXPECT_TRUE(HasKeptChild(Dragon(), "ResearchFinish"));
    EXPECT_EQ(Dragon()->balloonState, "ResearchFinish");
}

TEST_F(DragonStatusBalloonTest, MatingResultsWaitWhileTheDragonIsAtATournament) {
    own_->tournament = std::make_unique<TournamentRecord>();
    own_->tournament->buildingNo = 9;
    own_->tournament->enteredDragonNo = kSpriteDragonNo;
    own_->tournament->endDate = kNowMs / 1000 + 3600;
    dragon_->receiptCount = 1;
    Field().PlaceFieldObjects();
    ASSERT_NE(Dragon(), nullptr);
    Step();
    EXPECT_FALSE(HasKeptChild(Dragon(), "MatingReceipt"));

    own_->tournament.reset();
    Step();
    EXPECT_TRUE(HasKeptChild(Dragon(), "MatingReceipt"));
}

TEST_F(DragonStatusBalloonTest, FriendsDragonInCoolDownShowsTheLockFacingItsSpot) {
    TownObject& visited = AddTown(7002);
    DragonData* friendDragon = &AddDragonWithSpot(visited, kSpriteDragonNo, {10, 10});
    visited.GetFieldObjectOfDragon(kSpriteDragonNo)->direction = 1;
    State().visiting = true;
    State().visitedAccountNo = 7002;
    friendDragon->visitedMatingCooldownEndMs = kNowMs + 60000;
    Field().PlaceFieldObjects();
    ASSERT_NE(Dragon(), nullptr);
    const UIElement* lock = Child(Dragon(), "MatingLocked");
    ASSERT_NE(lock, nullptr);
    ASSERT_NE(lock->GetChild("effect_sprite"), nullptr);
    EXPECT_TRUE(lock->GetChild("effect_sprite")->IsFlipX());

    friendDragon->visitedMatingCooldownEndMs = kNowMs;
    Step();
    EXPECT_FALSE(HasKeptChild(Dragon(), "MatingLocked")) << "the cool-down is over";
}

class NpcWalkTest : public FieldSceneTest {
protected:
    static constexpr int32_t kNpcClass = 7;
    static constexpr int32_t kBlocker = 400;

    void SetUp() override {
        FieldSceneTest::SetUp();
        SetTimeSource([this] { return now_; });
        own_ = &AddOwnTown();
        own_->unlockedTileGroups = {0};
        NpcTemplateMasterRecord& row = Store().npcTemplates[kNpcClass];
        row.npc_classid = kNpcClass;
        row.speed = 10;
        row.sprite = "npc_villager";
        row.script_touch = "Hello there";
        row.script_dragon_levelup = "[d] grew! Well done, [d]!";
        AddClass(kBlocker, 1, 1);
    }

    // Every cell of tile group 0 is taken except the row y = 5 from x = 1 to 4; the cells
    // (2, 5) to (4, 5) are kept in `corridor_` so they can be opened later.
    void BuildCorridor() {
        int32_t number = 100;
        for (int32_t x = 1; x <= 9; ++x) {
            for (int32_t y = 1; y <= 9; ++y) {
                if (y == 5 && x == 1) continue;
                const RanchOnTileObjectInstance* blocker =
                    Place(kBlocker, {x, y}, &AddRecord(*own_, ++number, kBlocker, {x, y}));
                if (y == 5 && x <= 4 && blocker != nullptr) corridor_.push_back(blocker->id);
            }
        }
        Field().Objects().RebuildOccupancy();  // the records make the cells standing ones
        ASSERT_FALSE(Field().Objects().IsAreaWalkable({3, 5}, {1, 1}));
    }

    void OpenCorridor() {
        for (uint32_t id : corridor_) Field().Objects().RemoveObject(id, true);
        ASSERT_TRUE(Field().Objects().IsAreaWalkable({3, 5}, {1, 1}));
    }

    UIPoint Foot(const NPCSprite& npc) const { return npc.GetSprite()->GetPosition(); }

    static UIPoint CellFoot(GridCell cell) {
        const UIPoint at = GridToScreen(cell);
        return {at.x, at.y + 18};
    }

    // An NPC that stands at (1, 5), pausing, then walks right until the step after the pause.
    NPCSprite* StartAtCorridorEnd() {
        BuildCorridor();
        NPCSprite* npc = Field().Objects().AddNPCSprite(kNpcClass);
        npc->actionCode = 4;  // a pause first, so that the start cell is the only free one
        npc->UpdateBalloons();
        EXPECT_EQ(npc->GetToCell(), (GridCell{1, 5}));
        OpenCorridor();
        now_ += 4500;  // past any pause
        npc->UpdateBalloons();
        return npc;
    }

    int64_t now_ = kNowMs;
    TownObject* own_ = nullptr;
    std::vector<uint32_t> corridor_;
};

TEST_F(NpcWalkTest, SpeedTenWalksThreeCellsInThreeSeconds) {
    SeedGameRandom(5);
    NPCSprite* npc = StartAtCorridorEnd();
    ASSERT_EQ(npc->GetFromCell(), (GridCell{1, 5}));
    ASSERT_EQ(npc->GetToCell(), (GridCell{4, 5}))
        << "x < 2 walks right until the cell before the blocked one";
    EXPECT_TRUE(npc->GetSprite()->IsFlipX()) << "direction 1 faces right";

    now_ += 1500;
    npc->UpdateBalloons();
    const UIPoint a = CellFoot({1, 5}), b = CellFoot({4, 5});
    EXPECT_EQ(Foot(*npc), (UIPoint{a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2}));
    now_ += 1500;
    npc->UpdateBalloons();
    EXPECT_EQ(Foot(*npc), b) << "at 3,000 ms the walk has just arrived";
    EXPECT_EQ(npc->GetFromCell(), (GridCell{1, 5}));
    now_ += 1;
    npc->UpdateBalloons();
    EXPECT_EQ(npc->GetFromCell(), (GridCell{4, 5})) << "the next step starts where the walk ended";
}

TEST_F(NpcWalkTest, TapHaltsTheWalkWithALineThenItResumes) {
    SeedGameRandom(5);
    NPCSprite* npc = StartAtCorridorEnd();
    now_ += 1500;
    npc->UpdateBalloons();
    const UIPoint halfway = Foot(*npc);
    npc->OnTapped();
    const UIElement* tell = Child(npc, "NPCTell");
    ASSERT_NE(tell, nullptr);
    EXPECT_EQ(tell->GetChild("text")->GetText(), "Hello there");
    const int32_t textWidth = tell->GetChild("text")->GetTextWidth();
    EXPECT_EQ(tell->GetChild("balloon")->GetSize().width, textWidth + 30);
    EXPECT_EQ(tell->GetChild("balloon")->GetPosition().x, (-30 - textWidth) / 2);

    npc->OnTapped();  // a second tap while the line shows changes nothing
    now_ += 1400;     // within the shortest halt
    npc->UpdateBalloons();
    EXPECT_EQ(Foot(*npc), halfway) << "the walk holds while the NPC talks";
    now_ += 2200;  // past the longest halt: the talk ends on this step
    npc->UpdateBalloons();
    EXPECT_FALSE(HasKeptChild(npc, "NPCTell"));
    now_ += 100;
    npc->UpdateBalloons();
    EXPECT_NE(Foot(*npc), halfway) << "the walk goes on from where it stopped";
}

TEST_F(NpcWalkTest, ALineSaidAtTheScreensEdgeIsMovedInWhole) {
    SeedGameRandom(5);
    NPCSprite* npc = StartAtCorridorEnd();
    now_ += 1500;  // halfway along its walk
    npc->UpdateBalloons();
    Camera& camera = GetFieldCamera();
    camera.SetBounds({});
    for (const int32_t edge : {2, Camera::ScreenWidth() - 2}) {
        SCOPED_TRACE(edge);
        // The view moved so that the walker's head stands at the edge.
        const IntPoint centre = camera.GetPosition();
        const int32_t off = static_cast<int32_t>((npc->GetBalloonAnchor().x - edge) * camera.GetZoom());
        camera.SetPosition({centre.x + off, centre.y}, true);
        npc->OnTapped();
        npc->UpdateBalloons();
        const UIElement* tell = Child(npc, "NPCTell");
        ASSERT_NE(tell, nullptr);
        const UIElement* back = tell->GetChild("balloon");
        const int32_t left = npc->GetBalloonAnchor().x + tell->GetPosition().x + back->GetPosition().x;
        EXPECT_GE(left, 0);
        EXPECT_LE(left + back->GetSize().width, Camera::ScreenWidth());
        EXPECT_NE(tell->GetPosition().x, 0) << "moved in from the edge";
        now_ += 4000;  // past the longest halt: the line ends
        npc->UpdateBalloons();
        npc->UpdateBalloons();
    }
}

// A walker's line never touches the balloon a building beside it shows: it steps aside the least that
// leaves a margin round the balloon, and stands where it was said again once the balloon is gone.
TEST_F(NpcWalkTest, ALineStepsAsideFromABalloonBesideTheWalker) {
    SeedGameRandom(5);
    NPCSprite* npc = StartAtCorridorEnd();
    now_ += 1500;  // halfway along its walk
    npc->UpdateBalloons();
    npc->OnTapped();
    npc->UpdateBalloons();
    const UIElement* tell = Child(npc, "NPCTell");
    ASSERT_NE(tell, nullptr);
    const UIElement* back = tell->GetChild("balloon");
    // Where the line is drawn: the walker places its children as it draws them.
    const auto lineBox = [&] {
        const UIPoint anchor = npc->ChildAnchor(*tell, npc->GetBalloonAnchor());
        return UIRect{anchor.x + tell->GetPosition().x + back->GetPosition().x,
                      anchor.y + tell->GetPosition().y + back->GetPosition().y, back->GetSize().width,
                      back->GetSize().height};
    };
    // What the line shows is its balloon alone, so that it is drawn where it was seated: a text box
    // wider than the balloon was moved clear of the HUD once more as it was drawn, onto the
    // buildings' balloons the line had stepped aside from.
    const auto shown = [&] {
        return UIRect{tell->GetPosition().x + back->GetPosition().x,
                      tell->GetPosition().y + back->GetPosition().y, back->GetSize().width,
                      back->GetSize().height};
    };
    EXPECT_EQ(tell->ShownBounds(), shown());
    const UIRect said = lineBox();
    RanchOnTileObjectInstance* building = Field().Objects().FindObjectByRecordNo(101);
    ASSERT_NE(building, nullptr);
    struct Case {
        const char* name;
        UIRect balloon;  // on the screen
    };
    const Case cases[] = {
        {"its tail on the line's top right corner", {said.x + said.width - 12, said.y - 50, 64, 56}},
        {"over the whole line", {said.x - 20, said.y - 10, said.width + 40, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIPoint anchor = building->GetBalloonAnchor();
        UIElement* balloon = AddPanelChild(*building, "HarvestBalloon");
        ASSERT_NE(balloon, nullptr);
        balloon->SetPosition(c.balloon.x - anchor.x, c.balloon.y - anchor.y);
        balloon->SetSize(c.balloon.width, c.balloon.height);
        ASSERT_EQ(Field().Objects().ShownMarks(npc->id, npc->MenuArea()), std::vector<UIRect>{c.balloon});
        npc->UpdateBalloons();
        const UIRect moved = lineBox();
        // A margin of 12 points round the balloon, and the 4-point gap beyond it.
        constexpr int32_t kClear = 12 + 4;
        const UIRect margin{c.balloon.x - 12, c.balloon.y - 12, c.balloon.width + 24, c.balloon.height + 24};
        EXPECT_FALSE(MenuPlacement::Overlap(moved, margin)) << moved.x << "," << moved.y;
        EXPECT_EQ(tell->ShownBounds(), shown());
        EXPECT_LE(
            std::abs(moved.x - said.x) + std::abs(moved.y - said.y),
            std::min(c.balloon.y + c.balloon.height - said.y, said.x + said.width - c.balloon.x) + kClear)
            << "the least move that clears it";
        building->DeleteChildElement("HarvestBalloon");
        npc->UpdateBalloons();
        EXPECT_EQ(lineBox(), said) << "back where it was said";
    }
}

// Two walkers standing on one cell say their lines at once: the later one's line steps aside from the
// earlier one's, which stays where it was said, and neither covers the other.
TEST_F(NpcWalkTest, TwoWalkersLinesSaidSideBySideDoNotOverlap) {
    SeedGameRandom(5);
    BuildCorridor();
    NPCSprite* first = Field().Objects().AddNPCSprite(kNpcClass);
    NPCSprite* second = Field().Objects().AddNPCSprite(kNpcClass);
    for (NPCSprite* npc : {first, second}) {
        npc->actionCode = 4;  // a pause, on the one free cell
        npc->UpdateBalloons();
        ASSERT_EQ(npc->GetToCell(), (GridCell{1, 5}));
    }
    const auto lineBox = [](const NPCSprite& npc) {
        const UIElement* tell = npc.GetChildElement("NPCTell");
        const UIElement* back = tell != nullptr ? tell->GetChild("balloon") : nullptr;
        if (back == nullptr) return UIRect{};
        const UIPoint anchor = npc.ChildAnchor(*tell, npc.GetBalloonAnchor());
        return UIRect{anchor.x + tell->GetPosition().x + back->GetPosition().x,
                      anchor.y + tell->GetPosition().y + back->GetPosition().y, back->GetSize().width,
                      back->GetSize().height};
    };
    first->OnTapped();
    first->UpdateBalloons();
    const UIRect said = lineBox(*first);
    ASSERT_FALSE(said.IsEmpty());
    second->OnTapped();
    for (int step = 0; step < 3; ++step) {
        first->UpdateBalloons();
        second->UpdateBalloons();
    }
    const UIRect other = lineBox(*second);
    ASSERT_FALSE(other.IsEmpty());
    EXPECT_FALSE(MenuPlacement::Overlap(said, other))
        << said.x << "," << said.y << " and " << other.x << "," << other.y;
    EXPECT_EQ(lineBox(*first), said) << "the first line stays where it was said";
}

TEST_F(NpcWalkTest, LevelUpLineNamesTheDragonEveryTime) {
    auto dragon = std::make_unique<DragonData>();
    dragon->name = "Rex";
    own_->dragons[3] = std::move(dragon);
    NPCSprite* npc = Field().Objects().AddNPCSprite(kNpcClass);
    npc->ShowTalkBalloon(3);
    const UIElement* tell = Child(npc, "NPCTell");
    ASSERT_NE(tell, nullptr);
    EXPECT_EQ(tell->GetChild("text")->GetText(), "Rex grew! Well done, Rex!");
}

// A dragon's level-up played from the battle's deferred event: every walker of the field says the
// line naming the dragon its building holds; a building that holds no dragon of the town has them
// say nothing.
TEST_F(NpcWalkTest, EveryWalkerRemarksOnTheLevelUpOfTheDragonTheEventNames) {
    auto dragon = std::make_unique<DragonData>();
    dragon->number = 3;
    dragon->name = "Rex";
    own_->dragons[3] = std::move(dragon);
    FieldObjectData& lair = AddRecord(*own_, 31, kBlocker, {2, 2});
    lair.dragonNo = 3;
    ASSERT_NE(Place(kBlocker, {2, 2}, &lair), nullptr);
    FieldObjectData& empty = AddRecord(*own_, 32, kBlocker, {4, 4});
    ASSERT_NE(Place(kBlocker, {4, 4}, &empty), nullptr);
    for (int i = 0; i < 2; ++i) Field().Npcs().push_back(Field().Objects().AddNPCSprite(kNpcClass));

    ASSERT_TRUE(Field().EventRunner().Play({"DRAGON_LEVEL_UP", {"", "", "", "32"}}));
    for (NPCSprite* npc : Field().Npcs()) EXPECT_FALSE(HasKeptChild(npc, "NPCTell"));
    ASSERT_TRUE(Field().EventRunner().Play({"DRAGON_LEVEL_UP", {"", "", "", "31"}}));
    for (NPCSprite* npc : Field().Npcs()) {
        const UIElement* tell = Child(npc, "NPCTell");
        ASSERT_NE(tell, nullptr);
        EXPECT_EQ(tell->GetChild("text")->GetText(), "Rex grew! Well done, Rex!");
    }
    Field().RemoveNPCs();
}

// A line is laid out when it is said, in the update step: nothing is queued for drawing then, or
// its glyphs would reach the next frame ahead of everything else, at the screen's corner.
TEST_F(NpcWalkTest, SayingALineQueuesNothingToDraw) {
    if (!GlTestContext::Ensure()) GTEST_SKIP() << GlTestContext::Error();  // the font's glyph sheet
    ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
    NPCSprite* npc = Field().Objects().AddNPCSprite(kNpcClass);
    FlushQuadBatch();
    npc->OnTapped();
    const UIElement* tell = Child(npc, "NPCTell");
    ASSERT_NE(tell, nullptr);
    ASSERT_GT(tell->GetChild("text")->GetTextWidth(), 0) << "the line was not laid out";
    EXPECT_EQ(tell->GetChild("balloon")->GetSize().width, tell->GetChild("text")->GetTextWidth() + 30);
    EXPECT_EQ(QuadBatch::Get().PendingQuads(), 0);
}

TEST_F(NpcWalkTest, NoLineInAFriendsTownOrFromAQuietClass) {
    NPCSprite* npc = Field().Objects().AddNPCSprite(kNpcClass);
    State().visiting = true;
    State().visitedAccountNo = 5001;
    npc->OnTapped();
    EXPECT_EQ(Child(npc, "NPCTell"), nullptr);
    State().visiting = false;
    Store().npcTemplates[kNpcClass].talk_type = 1;
    npc->OnTapped();
    EXPECT_EQ(Child(npc, "NPCTell"), nullptr);
}

}  // namespace

namespace {

// A building drawn by a sprite: taps near it hit by its set's touch area, not by its frame.
class SpritedObjectTest : public FieldSceneTest {
protected:
    static constexpr int32_t kMine = 1002;

    void SetUp() override {
        FieldSceneTest::SetUp();
        if (!GlTestContext::Ensure()) GTEST_SKIP() << GlTestContext::Error();  // the set's pictures
        SpriteResourceManager& sprites = SpriteResourceManager::Get();
        ASSERT_TRUE(sprites.LoadSpriteXml("gold_mine_Export.xml", "gold_mine"));
        ASSERT_TRUE(sprites.SetTouchArea("gold_mine", -20, -40, 20, 0));
        AddClass(kMine, 1, 1).sprite = "gold_mine";
        mine_ = dynamic_cast<SpritedObject*>(Place(kMine, {10, 10}));
        ASSERT_NE(mine_, nullptr);
    }
    void TearDown() override {
        SpriteResourceManager::Get().Clear();
        FieldSceneTest::TearDown();
        GlTestContext::ResetGraphics();
    }

    UIPoint Foot() const { return mine_->GetSprite()->GetAbsolutePosition(); }

    SpritedObject* mine_ = nullptr;
};

TEST_F(SpritedObjectTest, TapsHitTheTouchAreaGrownBy14OrFarMoreWhileTheObjectIsGrabbed) {
    const UIPoint foot = Foot();
    const RanchOnTileObjectInstance::Box touch = mine_->GetTouchRect();
    EXPECT_EQ(touch, (RanchOnTileObjectInstance::Box{foot.x - 20, foot.y - 40, foot.x + 20, foot.y}));
    struct Case {
        int32_t dx, dy;
        bool hits, hitsGrabbed;
    };
    const Case cases[] = {
        {-34, -20, true, true},   {-35, -20, false, true},  {34, -20, true, true}, {35, -20, false, true},
        {-114, -20, false, true}, {115, -20, false, false}, {0, -54, true, true},  {0, -55, false, true},
        {0, -174, false, true},   {0, -175, false, false},  {0, 14, true, true},   {0, 15, false, true},
        {0, 49, false, true},     {0, 50, false, false},
    };
    ShowField();
    for (const bool grabbed : {false, true}) {
        SetFieldSelection(Field(), {.object = grabbed ? mine_->id : kNoObjectId,
                                    .mode = grabbed ? kFieldEditTown : kFieldNormal});
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (grabbed ? " grabbed" : ""));
            EXPECT_EQ(mine_->HitTestRect({foot.x + c.dx, foot.y + c.dy}, false),
                      grabbed ? c.hitsGrabbed : c.hits);
        }
    }
}

TEST_F(SpritedObjectTest, ADriftMovesTheSpriteEveryStepAndTheCellFollows) {
    const UIPoint start = Foot();
    const GridCell cell = mine_->cell;
    mine_->UpdateBalloons();
    EXPECT_EQ(Foot(), start) << "no drift: the sprite stays";
    EXPECT_EQ(mine_->cell, cell);

    mine_->SetDrift(36, 18);  // one cell towards +x
    mine_->UpdateBalloons();
    EXPECT_EQ(Foot(), (UIPoint{start.x + 36, start.y + 18}));
    const GridCell moved = mine_->cell;
    mine_->UpdateBalloons();
    EXPECT_EQ(Foot(), (UIPoint{start.x + 72, start.y + 36}));
    EXPECT_EQ(mine_->cell, (GridCell{moved.x + 1, moved.y})) << "a step of one cell's offset moves one cell";
}

TEST_F(NpcWalkTest, AnNpcWithoutAStartCellStaysAtMinusOneForGood) {
    BuildCorridor();
    Place(kBlocker, {1, 5}, &AddRecord(*own_, 99, kBlocker, {1, 5}));
    Field().Objects().RebuildOccupancy();
    NPCSprite* npc = Field().Objects().AddNPCSprite(kNpcClass);
    npc->UpdateBalloons();
    EXPECT_EQ(npc->GetFromCell(), (GridCell{-1, -1}));
    EXPECT_EQ(Foot(*npc), CellFoot({-1, -1}));

    // Cells that free up later are not searched for: the search ran once.
    OpenCorridor();
    for (int step = 0; step < 3; ++step) {
        now_ += 5000;
        npc->UpdateBalloons();
    }
    EXPECT_EQ(npc->GetFromCell(), (GridCell{-1, -1}));
    EXPECT_EQ(npc->GetToCell(), (GridCell{-1, -1}));
    EXPECT_FALSE(npc->IsWalking());
    EXPECT_EQ(Foot(*npc), CellFoot({-1, -1}));
}

}  // namespace
