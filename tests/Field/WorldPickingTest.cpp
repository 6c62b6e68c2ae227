// Drawing order, child widgets, picking and footprint grids of the field's objects.
#include <filesystem>

#include "App/Clock.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/ObjectsByRecordNo.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/TownObject.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kHut = 1;   // 1 x 1, a 40 x 40 picture whose left half is transparent
constexpr int32_t kHall = 2;  // 3 x 3, the same picture
constexpr int32_t kYard = 3;  // 2 x 2, no picture

// A child widget that logs its drawing and the touches offered to it, and takes every touch unless
// told to let them pass (it shows nothing of itself, so a touch passing it goes on).
class LoggingWidget : public UIElement {
public:
    LoggingWidget(std::string_view name, std::vector<std::string>& log, bool takes = true)
        : UIElement(name), log_(log), takes_(takes) {}
    void Draw(UIPoint) override { log_.push_back(GetName()); }
    int32_t OnTouch(int32_t, UIPoint, int32_t, int32_t) override {
        log_.push_back(GetName());
        return takes_ ? 1 : 0;
    }

private:
    std::vector<std::string>& log_;
    bool takes_;
};

class WorldPickingTest : public FieldWorldTest {
protected:
    void SetUp() override {
        FieldWorldTest::SetUp();
        REQUIRE_GL_CONTEXT();
        // Pictures and sprite sets come from this test's bundle, not from what an earlier test
        // (the sample town's "dragon" set among them) left loaded; the field camera is a fresh one,
        // not the zoom, limits and bounds an earlier test's field scene left it with.
        GlTestContext::ResetGraphics();
        GetFieldCamera() = Camera();
        WriteBundlePng(folders_.Bundle(), "field/hut.png", PartlyOpaqueImage(40, 40, 20));
        ASSERT_NE(TextureManager::LoadImageTexture("field\\hut.png"), nullptr);
        AddClass(kHut, 1, 1, 0, "field\\hut");
        AddClass(kHall, 3, 3, 0, "field\\hut");
        AddClass(kYard, 2, 2);
    }
    void TearDown() override {
        FieldWorldTest::TearDown();
        GlTestContext::ResetGraphics();
    }

    uint32_t Add(int32_t classId, GridCell cell) {
        const uint32_t id = manager_.AddObject(classId, cell, false, false, false);
        EXPECT_NE(id, kNoObjectId) << classId;
        return id;
    }

    UIPoint Base(uint32_t id) { return manager_.GetObjectById(id)->GetBasePoint(); }
};

TEST_F(WorldPickingTest, DrawOrderFollowsTheImageBottomThenSizeThenId) {
    const uint32_t left = Add(kHut, {10, 10});
    const uint32_t right = Add(kHut, {11, 9});
    const uint32_t hall = Add(kHall, {5, 11});  // same bottom, larger diagonal
    ASSERT_EQ(Base(left).y, Base(hall).y);
    const uint32_t low = Add(kHut, {30, 25});   // bottom 1404
    const uint32_t high = Add(kHut, {33, 33});  // bottom 1602
    ASSERT_EQ(Base(low).y, 1404);
    EffectSprite* effect = manager_.AddEffectSprite("", "", {700, 500}, false, false, 1.0f);
    manager_.RebuildDrawOrder();
    EXPECT_EQ(manager_.GetDrawOrder(), (std::vector<uint32_t>{hall, left, right, low, effect->id, high}));

    QuadBatch::Get().ResetDrawCallCount();
    manager_.DrawObjects();
    EXPECT_EQ(QuadBatch::Get().PendingQuads(), 0);
    EXPECT_GE(QuadBatch::Get().DrawCallCount(), 1);
}

TEST_F(WorldPickingTest, ExactHitsComeBeforeRectangles) {
    const uint32_t back = Add(kHut, {10, 10});
    const uint32_t front = Add(kHut, {11, 10});  // 36 right, 18 lower: drawn over the back one
    manager_.RebuildDrawOrder();
    const UIPoint k = Base(back);
    // The front picture's transparent half lies over the back picture's opaque half.
    EXPECT_EQ(manager_.PickObjectAt({k.x + 17, k.y - 10}), back);
    EXPECT_EQ(manager_.PickObjectAt({k.x + 20, k.y + 5}), front);  // only the front rectangle
    EXPECT_EQ(manager_.PickObjectAt({k.x + 40, k.y}), front);      // front opaque
    EXPECT_EQ(manager_.PickObjectAt({k.x - 200, k.y}), kNoObjectId);

    // Moving one object on the field on show, the selected one wins inside its widened rectangle;
    // not while the field is hidden, nor in the normal mode.
    world_.shown = true;
    world_.selection.SetObjectId(back);
    world_.selection.SetMode(kFieldMoveOne);
    EXPECT_EQ(manager_.PickObjectAt({k.x + 40, k.y}), back);
    EXPECT_EQ(manager_.PickObjectAt({k.x - 60, k.y}), back);
    world_.shown = false;
    EXPECT_EQ(manager_.PickObjectAt({k.x + 40, k.y}), front);
    world_.shown = true;
    world_.selection.SetMode(kFieldNormal);
    EXPECT_EQ(manager_.PickObjectAt({k.x + 40, k.y}), front);
    EXPECT_EQ(manager_.PickObjectAt({k.x - 60, k.y}), kNoObjectId);
}

TEST_F(WorldPickingTest, DragonsAtResearchCannotBePickedWhileTheTownIsEdited) {
    TownObject& town = AddOwnTown();
    auto& dragon = town.dragons[7];
    dragon = std::make_unique<DragonData>();
    dragon->number = 7;
    dragon->researchId = 3;
    DragonSprite* sprite = manager_.AddDragonSprite({20, 20}, manager_.CreateDragonSprite(0, false, false),
                                                    false, false, false, false);
    sprite->dragonNo = 7;
    manager_.RebuildDrawOrder();
    const UIPoint foot = Base(sprite->id);
    world_.selection.SetMode(kFieldEditTown);
    EXPECT_EQ(manager_.PickObjectAt({foot.x, foot.y - 50}), kNoObjectId);
    world_.selection.SetMode(kFieldNormal);
    EXPECT_EQ(manager_.PickObjectAt({foot.x, foot.y - 50}), sprite->id);
    dragon->researchId = -1;
    world_.selection.SetMode(kFieldEditTown);
    EXPECT_EQ(manager_.PickObjectAt({foot.x, foot.y - 50}), sprite->id);
}

TEST_F(WorldPickingTest, ChildrenOfTheLastIdAreDrawnOnTopAndFrontObjectsTakeTouchesFirst) {
    const uint32_t back = Add(kHut, {10, 10});
    const uint32_t front = Add(kHut, {11, 10});
    std::vector<std::string> log;
    std::unique_ptr<UIElement> backBalloon = std::make_unique<LoggingWidget>("back", log);
    std::unique_ptr<UIElement> frontBalloon = std::make_unique<LoggingWidget>("front", log);
    manager_.GetObjectById(back)->AddChildElement(backBalloon);
    manager_.GetObjectById(front)->AddChildElement(frontBalloon);
    manager_.RebuildDrawOrder();
    manager_.DrawAllChildren(kNoObjectId);
    EXPECT_EQ(log, (std::vector<std::string>{"back", "front"}));
    EXPECT_EQ(manager_.TouchLayers(0, {0, 0}, {0, 0}, kTouchPress, 0).id, front);
    log.clear();
    manager_.DrawAllChildren(back);
    EXPECT_EQ(log, (std::vector<std::string>{"front", "back"}));
    // What is drawn on top takes the touch: the selected object's menu over the front balloon.
    const RanchOnTileObjectManager::TouchTarget target =
        manager_.TouchLayers(0, {0, 0}, {0, 0}, kTouchPress, 0);
    EXPECT_EQ(target.id, back);
    EXPECT_EQ(target.met, RanchOnTileObjectManager::Met::WidgetTook);
}

TEST_F(WorldPickingTest, DragonsBalloonsAreDrawnOverTheBuildingsInFrontOfThem) {
    // A dragon behind two buildings, one of them in front of it, and a dragon in front of all.
    const uint32_t hutBehind = Add(kHut, {8, 8});
    DragonSprite* backDragon = manager_.AddDragonSprite(
        {10, 10}, manager_.CreateDragonSprite(0, false, false), false, false, false, false);
    const uint32_t hutInFront = Add(kHut, {12, 12});
    DragonSprite* frontDragon = manager_.AddDragonSprite(
        {14, 14}, manager_.CreateDragonSprite(0, false, false), false, false, false, false);
    std::vector<std::string> log;
    const std::pair<uint32_t, const char*> balloons[] = {{hutBehind, "hut behind"},
                                                         {backDragon->id, "dragon behind"},
                                                         {hutInFront, "hut in front"},
                                                         {frontDragon->id, "dragon in front"}};
    for (const auto& [id, name] : balloons) {
        std::unique_ptr<UIElement> balloon = std::make_unique<LoggingWidget>(name, log, false);
        manager_.GetObjectById(id)->AddChildElement(balloon);
    }
    manager_.RebuildDrawOrder();
    struct Case {
        uint32_t last;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {kNoObjectId, {"hut behind", "hut in front", "dragon behind", "dragon in front"}},
        // The selected object's balloon or menu still lies on top of everything.
        {hutBehind, {"hut in front", "dragon behind", "dragon in front", "hut behind"}},
        {backDragon->id, {"hut behind", "hut in front", "dragon in front", "dragon behind"}},
    };
    for (const Case& c : cases) {
        log.clear();
        manager_.DrawAllChildren(c.last);
        EXPECT_EQ(log, c.order) << "last " << c.last;
        // The touch is offered in the same order from the top down.
        log.clear();
        EXPECT_EQ(manager_.TouchLayers(0, {0, 0}, {-5000, -5000}, kTouchRelease, 0).id, kNoObjectId);
        EXPECT_EQ(log, std::vector<std::string>(c.order.rbegin(), c.order.rend())) << "last " << c.last;
    }
}

// A card with a person's picture (a mating receipt, a visiting helper) lies over the small balloons
// of the objects in front of it, a dragon's research book among them, and is offered the touch
// first; without its card the dragon's balloons go back to their place by depth.
TEST_F(WorldPickingTest, ACardIsDrawnOverTheBalloonsInFrontOfIt) {
    DragonSprite* carded = manager_.AddDragonSprite({10, 10}, manager_.CreateDragonSprite(0, false, false),
                                                    false, false, false, false);
    DragonSprite* researcher = manager_.AddDragonSprite(
        {12, 12}, manager_.CreateDragonSprite(0, false, false), false, false, false, false);
    const uint32_t hutInFront = Add(kHut, {14, 14});
    std::vector<std::string> log;
    const std::pair<uint32_t, const char*> children[] = {
        {carded->id, "MatingReceipt"}, {researcher->id, "ResearchFinish"}, {hutInFront, "Harvest"}};
    for (const auto& [id, name] : children) {
        std::unique_ptr<UIElement> balloon = std::make_unique<LoggingWidget>(name, log, false);
        ASSERT_TRUE(manager_.GetObjectById(id)->AddChildElement(balloon)) << name;
    }
    manager_.RebuildDrawOrder();
    manager_.DrawAllChildren(kNoObjectId);
    EXPECT_EQ(log, (std::vector<std::string>{"Harvest", "ResearchFinish", "MatingReceipt"}));
    log.clear();
    EXPECT_EQ(manager_.TouchLayers(0, {0, 0}, {-5000, -5000}, kTouchRelease, 0).id, kNoObjectId);
    EXPECT_EQ(log, (std::vector<std::string>{"MatingReceipt", "ResearchFinish", "Harvest"}));

    carded->GetChildElement("MatingReceipt")->SetRender(false);
    manager_.RebuildDrawOrder();
    log.clear();
    manager_.DrawAllChildren(kNoObjectId);
    EXPECT_EQ(log, (std::vector<std::string>{"Harvest", "MatingReceipt", "ResearchFinish"}))
        << "a hidden card is no card";
}

// A balloon that takes no touch (a harvest coin, a research book, an egg) still stands for its
// object where it is drawn: a tap on it over another object's picture goes to its own object, and
// the objects behind it, balloons or pictures, are not offered the touch.
TEST_F(WorldPickingTest, ABalloonDrawnOverAnotherPictureTakesTheTapForItsObject) {
    const uint32_t front = Add(kHut, {11, 10});
    const uint32_t back = Add(kHut, {10, 10});
    const uint32_t farthest = Add(kHut, {9, 10});
    std::vector<std::string> log;
    std::unique_ptr<UIElement> farBalloon = std::make_unique<LoggingWidget>("far balloon", log, false);
    manager_.GetObjectById(farthest)->AddChildElement(farBalloon);
    // The back hut's coin: an untouchable picture hung 60 points below its balloon anchor, which
    // puts it over the front hut's opaque half.
    auto coin = std::make_unique<UIElement>("Harvest");
    coin->SetTouchable(false);
    RanchOnTileObjectInstance& backHut = *manager_.GetObjectById(back);
    manager_.RebuildDrawOrder();
    const UIPoint anchor = backHut.GetBalloonAnchor();
    const UIRect frontPicture = manager_.GetObjectById(front)->PictureOnScreen();
    const UIPoint onFront{frontPicture.x + 30, frontPicture.y + 20};
    const IntPoint world = GetFieldCamera().ScreenToWorld({onFront.x, onFront.y});
    ASSERT_EQ(manager_.PickObjectAt({world.x, world.y}), front) << "the front hut's picture lies there";
    coin->SetSize(16, 16);
    UIElement* coinWidget = coin.get();
    std::unique_ptr<UIElement> child = std::move(coin);
    ASSERT_TRUE(backHut.AddChildElement(child));
    coinWidget->SetPosition(onFront.x - anchor.x - 8, onFront.y - anchor.y - 8);
    manager_.RebuildDrawOrder();
    const RanchOnTileObjectManager::TouchTarget target =
        manager_.TouchLayers(0, onFront, {world.x, world.y}, kTouchRelease, 0);
    EXPECT_EQ(target.id, back);
    EXPECT_EQ(target.met, RanchOnTileObjectManager::Met::WidgetShown);
    EXPECT_TRUE(log.empty()) << "the farthest hut's balloon lies under the coin";
    // Hidden, the coin stands for nothing: the picture under the finger takes the tap.
    coinWidget->SetRender(false);
    EXPECT_EQ(manager_.TouchLayers(0, onFront, {world.x, world.y}, kTouchRelease, 0).id, front);
}

// A cost or gain rising from an object lies over every balloon of the field, whichever object it
// rises from; the balloons keep their own order under the figures.
TEST_F(WorldPickingTest, RisingFiguresAreDrawnOverEveryBalloon) {
    const uint32_t hutBehind = Add(kHut, {8, 8});
    DragonSprite* dragon = manager_.AddDragonSprite({10, 10}, manager_.CreateDragonSprite(0, false, false),
                                                    false, false, false, false);
    const uint32_t hutInFront = Add(kHut, {12, 12});
    std::vector<std::string> log;
    const std::pair<uint32_t, const char*> children[] = {{hutBehind, "EffTownGoldUse12"},
                                                         {hutBehind, "balloon behind"},
                                                         {dragon->id, "EffTownXPReward7"},
                                                         {dragon->id, "dragon balloon"},
                                                         {hutInFront, "balloon in front"}};
    for (const auto& [id, name] : children) {
        std::unique_ptr<UIElement> child = std::make_unique<LoggingWidget>(name, log);
        ASSERT_TRUE(manager_.GetObjectById(id)->AddChildElement(child)) << name;
    }
    manager_.RebuildDrawOrder();
    struct Case {
        uint32_t last;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {kNoObjectId,
         {"balloon behind", "balloon in front", "dragon balloon", "EffTownGoldUse12", "EffTownXPReward7"}},
        // The selected object's menu lies over the other balloons, yet under every figure.
        {hutInFront,
         {"balloon behind", "dragon balloon", "balloon in front", "EffTownGoldUse12", "EffTownXPReward7"}},
        {hutBehind,
         {"balloon in front", "dragon balloon", "balloon behind", "EffTownXPReward7", "EffTownGoldUse12"}},
    };
    for (const Case& c : cases) {
        log.clear();
        manager_.DrawAllChildren(c.last);
        EXPECT_EQ(log, c.order) << "last " << c.last;
    }
}

TEST_F(WorldPickingTest, FootprintGridDrawsOneCellImagePerCell) {
    WriteBundlePng(folders_.Bundle(), "ui/2_main/grid_00.png", PartlyOpaqueImage(72, 36, 0));
    ASSERT_NE(TextureManager::LoadImageTexture("ui\\2_main\\grid_00.png"), nullptr);
    const RanchOnTileObjectInstance* yard = manager_.GetObjectById(Add(kYard, {4, 4}));
    for (const auto& [mode, quads] : std::vector<std::pair<int32_t, int>>{{1, 4}, {2, 0}, {3, 0}, {4, 0}}) {
        QuadBatch::Get().Discard();
        yard->DrawFootprintGrid(mode);
        EXPECT_EQ(QuadBatch::Get().PendingQuads(), quads) << "mode " << mode;  // 4 cells
    }
    QuadBatch::Get().Discard();
}

TEST_F(WorldPickingTest, FootprintGridsOfManyObjectsAreDrawnTogether) {
    WriteBundlePng(folders_.Bundle(), "ui/2_main/grid_00.png", PartlyOpaqueImage(72, 36, 0));
    ASSERT_NE(TextureManager::LoadImageTexture("ui\\2_main\\grid_00.png"), nullptr);
    std::vector<const RanchOnTileObjectInstance*> yards;
    for (int32_t i = 0; i < 5; ++i) yards.push_back(manager_.GetObjectById(Add(kYard, {2 + 3 * i, 4})));
    QuadBatch::Get().Flush();
    QuadBatch::Get().ResetDrawCallCount();
    for (const RanchOnTileObjectInstance* yard : yards) yard->DrawFootprintGrid(1);
    EXPECT_EQ(QuadBatch::Get().PendingQuads(), 5 * 4);
    FlushQuadBatch();
    EXPECT_EQ(QuadBatch::Get().DrawCallCount(), 1);
}

// A block of cells skipped as a whole queues exactly the quads its cells queue one by one: views
// that hold the block, cut it on each side, touch its corner cells' boxes, or miss it.
TEST_F(WorldPickingTest, ACellBlockOutsideTheViewIsSkippedWithoutLosingAVisibleCell) {
    WriteBundlePng(folders_.Bundle(), "ui/2_main/grid_00.png", PartlyOpaqueImage(72, 36, 0));
    WriteBundlePng(folders_.Bundle(), "ui/2_main/grid_01.png", PartlyOpaqueImage(80, 44, 0));
    const RC_TEXTURE* sizing = TextureManager::LoadImageTexture("ui\\2_main\\grid_00.png");
    const RC_TEXTURE* piece = TextureManager::LoadImageTexture("ui\\2_main\\grid_01.png");
    ASSERT_NE(sizing, nullptr);
    ASSERT_NE(piece, nullptr);
    const RanchOnTileObjectInstance::FootprintPieces pieces{piece, sizing};
    const GridCell first{10, 20};
    const GridSize block{9, 4};
    // Cell quads of the 80 x 44 piece are placed as the 72 x 36 sizing picture around each cell's
    // top vertex: the top corner cell spans x - 36 to x + 44, the right one (8 cells along x) x + 252
    // to x + 332, the left one (3 cells along y) x - 144 to x - 64, the bottom one ends at y + 242.
    const UIPoint top = GridToScreen(first);
    const float x = static_cast<float>(top.x), y = static_cast<float>(top.y);
    struct View {
        float left, top, right, bottom;
        const char* what;
    };
    const View views[] = {
        {x - 2000, y - 2000, x + 2000, y + 2000, "the whole block"},
        {x - 10, y - 10, x + 10, y + 10, "around the top corner"},
        {x + 332, y + 186, x + 400, y + 260, "touching the right corner"},
        {x - 400, y + 40, x - 144, y + 120, "touching the left corner"},
        {x + 220, y + 242, x + 3000, y + 3000, "touching the bottom corner"},
        {x - 3000, y - 3000, x - 200, y - 1, "left of and above it"},
        {x + 333, y - 3000, x + 3000, y + 3000, "right of it"},
        {x - 3000, y + 243, x + 3000, y + 3000, "below it"},
    };
    // The quads queued in the view by one block, or by its cells' pictures one at a time (each placed
    // as the sizing picture centred on the cell, and culled by the batch alone).
    const auto queued = [&](const View& view, bool asBlock) {
        QuadBatch::Get().Discard();  // also forgets the visible box
        QuadBatch::Get().SetVisibleBox(view.left, view.top, view.right, view.bottom);
        if (asBlock) RanchOnTileObjectInstance::DrawCellGrid(first, block, pieces);
        for (int32_t cy = first.y; !asBlock && cy < first.y + block.height; ++cy)
            for (int32_t cx = first.x; cx < first.x + block.width; ++cx)
                piece->Draw(GridToScreen({cx, cy}).x - sizing->GetWidth() / 2,
                            GridToScreen({cx, cy}).y + 18 - sizing->GetHeight() / 2);
        const int count = QuadBatch::Get().PendingQuads();
        QuadBatch::Get().Discard();
        return count;
    };
    for (const View& view : views) EXPECT_EQ(queued(view, true), queued(view, false)) << view.what;
    // The table reaches both outcomes.
    EXPECT_EQ(queued(views[0], false), block.width * block.height);
    for (const View& touching : {views[1], views[2], views[3], views[4]})
        EXPECT_GT(queued(touching, false), 0);
    for (const View& missing : {views[5], views[6], views[7]}) EXPECT_EQ(queued(missing, false), 0);
}

TEST_F(WorldPickingTest, ObjectsAreFoundByRecordNumberAsTheSearchFindsThem) {
    FieldObjectData first, again, other;
    first.number = 7;
    again.number = 7;  // a number standing twice: the first id wins
    other.number = 9;
    const uint32_t firstId = Add(kHut, {3, 3});
    const uint32_t againId = Add(kHut, {6, 6});
    const uint32_t otherId = Add(kHut, {9, 9});
    Add(kHut, {12, 12});  // no record
    manager_.GetObjectById(firstId)->record = &first;
    manager_.GetObjectById(againId)->record = &again;
    manager_.GetObjectById(otherId)->record = &other;
    const ObjectsByRecordNo byRecord(manager_);
    for (const int32_t number : {7, 9, 8, 0, -1}) {
        EXPECT_EQ(byRecord.Find(number), manager_.FindObjectByRecordNo(number)) << number;
    }
    EXPECT_EQ(byRecord.Find(7), manager_.GetObjectById(firstId));
    EXPECT_EQ(byRecord.Find(9), manager_.GetObjectById(otherId));
    EXPECT_EQ(byRecord.Find(8), nullptr);
    for (const uint32_t id : {firstId, againId, otherId}) manager_.GetObjectById(id)->record = nullptr;
}

TEST_F(WorldPickingTest, PictureStandsBottomCentredOnTheBasePointOverItsGrid) {
    WriteBundlePng(folders_.Bundle(), "ui/2_main/grid_00.png", PartlyOpaqueImage(72, 36, 0));
    ASSERT_NE(TextureManager::LoadImageTexture("ui\\2_main\\grid_00.png"), nullptr);
    const RanchOnTileObjectInstance* hut = manager_.GetObjectById(Add(kHut, {10, 10}));
    const UIPoint base = hut->GetBasePoint();
    GlTestContext::Ensure(320, 240);
    GlTestContext::ClearFrame();
    Camera& camera = GetFieldCamera();
    camera.SetPosition({base.x, base.y}, true);  // the base point lands on screen (160, 120)
    camera.ApplyProjection();
    hut->DrawFootprintGrid(1);
    manager_.RebuildDrawOrder();
    manager_.DrawObjects();
    const RgbaImage frame = GlTestContext::ReadFrame();
    camera.SetPosition({0, 0}, true);
    std::filesystem::create_directories(BuildPath("test-shots"));
    SaveImagePng(frame,
                 BuildPath("test-shots/WorldPickingTest.PictureStandsBottomCentredOnTheBasePoint.png"));
    constexpr uint32_t kWhite = 0xFFFFFFFFu;
    constexpr uint32_t kBlack = 0xFF000000u;
    EXPECT_EQ(GlTestContext::PixelAt(frame, 165, 110), kWhite);  // the picture's opaque half
    EXPECT_EQ(GlTestContext::PixelAt(frame, 150, 118), kWhite);  // the cell's grid under its clear half
    EXPECT_EQ(GlTestContext::PixelAt(frame, 165, 125), kBlack);  // below the base point
    EXPECT_EQ(GlTestContext::PixelAt(frame, 110, 100), kBlack);  // beside the cell
}

}  // namespace

namespace {

// The sample bundle's "dragon" set: walk_00 has 4 frames at 12 a second.
class EffectSpriteTest : public WorldPickingTest {
protected:
    void SetUp() override {
        WorldPickingTest::SetUp();
        if (IsSkipped()) return;
        for (const char* file :
             {"dragon_00_000.png", "dragon_00_000.xml", "dragon_01_000.png", "dragon_01_000.xml"}) {
            std::filesystem::copy_file(SourceAssetsFolder() + "/" + file, folders_.Bundle() + "/" + file);
        }
        SetTimeSource([this] { return now_; });
    }

    void RunSteps(int steps) {
        for (int step = 0; step < steps; ++step) {
            now_ += 16;
            manager_.UpdateObjects();
        }
    }

    int64_t now_ = kNowMs;
};

// The leaf a press puts under the finger lies over whatever was touched; the release still picks
// the object under it, and a leaf over open ground picks nothing.
TEST_F(EffectSpriteTest, ALeafUnderTheFingerNeverTakesThePick) {
    const uint32_t hut = Add(kHut, {10, 10});
    const UIPoint k = Base(hut);
    const struct {
        const char* name;
        UIPoint at;
        uint32_t picked;
    } cases[] = {
        {"over the opaque half", {k.x + 17, k.y - 10}, hut},
        {"over the transparent half (rectangle hit)", {k.x - 10, k.y - 10}, hut},
        {"over open ground", {k.x - 300, k.y}, kNoObjectId},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectSprite* leaf = manager_.AddEffectSprite("dragon", "walk_00", c.at, false, false, 1.0f);
        ASSERT_NE(leaf, nullptr);
        RunSteps(1);
        manager_.RebuildDrawOrder();
        const RanchOnTileObjectInstance::Box box = leaf->GetImageRect();
        ASSERT_TRUE(box.x0 <= c.at.x && c.at.x <= box.x1) << "the leaf lies under the finger";
        EXPECT_EQ(manager_.PickObjectAt(c.at), c.picked);
    }
}

TEST_F(EffectSpriteTest, OneShotEffectsHideAtTheirEndAndLoopedOnesGoOn) {
    EffectSprite* once = manager_.AddEffectSprite("dragon", "walk_00", {300, 400}, false, true, 2.0f);
    EffectSprite* looped = manager_.AddEffectSprite("dragon", "walk_00", {600, 400}, true, false, 1.0f);
    ASSERT_EQ(once->GetSprite()->GetCurrentMotion().frameCount, 4);
    EXPECT_TRUE(once->GetSprite()->IsFlipX());
    EXPECT_FLOAT_EQ(once->scale, 2.0f);
    EXPECT_EQ(once->GetSprite()->GetPosition(), (UIPoint{300, 400}));
    const RanchOnTileObjectInstance::Box box = once->GetImageRect();
    EXPECT_LT(box.x0, box.x1);
    EXPECT_LE(box.y1, 400 + 5);  // the sprite stands on its foot point
    RunSteps(10);
    EXPECT_TRUE(once->GetSprite()->IsRender());
    RunSteps(20);  // 480 ms: past the four frames
    EXPECT_FALSE(once->GetSprite()->IsRender());
    EXPECT_TRUE(once->GetSprite()->IsStopped());
    EXPECT_TRUE(looped->GetSprite()->IsRender());
    EXPECT_FALSE(looped->GetSprite()->IsStopped());
    QuadBatch::Get().ResetDrawCallCount();
    manager_.RebuildDrawOrder();
    manager_.DrawObjects();
    EXPECT_GE(QuadBatch::Get().DrawCallCount(), 1);  // the looped one still draws
}

}  // namespace
