// The town field's world as a player meets it on the sample town: the grids of town edit, a land
// opened through its balloon, a placement order that arrives while a building's menu is open, and
// a share's rewards dropping onto the field.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"

namespace {

// The screen point of the cell's centre through the field camera.
UIPoint CellOnScreen(GridCell cell) {
    const UIPoint top = GridToScreen(cell);
    const FloatPoint screen = GetFieldCamera().WorldToScreen(IntPoint{top.x, top.y + 18});
    return {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
}

// Well inside the window, clear of the HUD's bars at the top and bottom.
bool InMiddleOfScreen(UIPoint at) { return at.x > 120 && at.x < 860 && at.y > 140 && at.y < 480; }
// Clear of the HUD in both town edit and normal play (the bottom bar starts at 550).
bool AboveBottomBar(UIPoint at) { return at.x > 120 && at.x < 860 && at.y > 140 && at.y < 540; }

const FieldObjectData* RecordAt(const TownObject& town, GridCell cell) {
    for (const auto& [number, record] : town.fieldObjects)
        if (record->posX == cell.x && record->posY == cell.y) return record.get();
    return nullptr;
}

int Brightness(const RgbaImage& frame, UIPoint at) {
    const uint8_t* pixel = frame.Row(at.y) + at.x * 4;
    return pixel[0] + pixel[1] + pixel[2];
}

// The screen rectangle of an object's picture through the field camera.
RanchOnTileObjectInstance::Box ScreenRectOf(const RanchOnTileObjectInstance& object) {
    const RanchOnTileObjectInstance::Box world = object.GetImageRect();
    const FloatPoint a = GetFieldCamera().WorldToScreen(IntPoint{world.x0, world.y0});
    const FloatPoint b = GetFieldCamera().WorldToScreen(IntPoint{world.x1, world.y1});
    return {static_cast<int32_t>(a.x), static_cast<int32_t>(a.y), static_cast<int32_t>(b.x),
            static_cast<int32_t>(b.y)};
}

// A returning player's first look: the home camera frames the whole town, so no building of the
// opened lands hides behind the bottom bar or under the resource bar, and each stands in the window.
TEST(FieldWorldScenario, TheHomeViewShowsEveryBuildingOfTheTownAboveTheBottomBar) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(GetFieldCamera().GetPosition(),
              (IntPoint{SceneMainField::kHomeCameraX, SceneMainField::kHomeCameraY}));
    EXPECT_FALSE(game.SaveShot("FieldWorldScenario.HomeView").empty());
    const UIElement* bottomBar = game.FindWidget("MenuBackPanel_MainField");
    const UIElement* topBar = game.FindWidget("ResourcePanel_MainField");
    ASSERT_NE(bottomBar, nullptr);
    ASSERT_NE(topBar, nullptr);
    const int32_t barTop = bottomBar->GetAbsolutePosition().y;
    const int32_t topBarBottom = topBar->GetAbsolutePosition().y + topBar->GetSize().height;

    const SceneMainField& field = *GetSceneMainField();
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    int checked = 0, pictures = 0;
    for (const auto& [number, record] : own.fieldObjects) {
        // The server's records of the opened lands: not the locked lands' rocks, nor the stand-ins the
        // field files for a dragon away from its home.
        if (number <= 0 || !own.IsInUnlockedTileGroup(record->posX, record->posY)) continue;
        const RanchOnTileObjectInstance* object = field.Objects().FindObjectByRecordNo(number);
        ASSERT_NE(object, nullptr) << "record " << number;
        // The bottom corner of its footprint, and the picture standing on it when one is drawn
        // (floor pieces draw only on the ground).
        const GridSize size = object->GetFootprint();
        const UIPoint footWorld = GridToScreen({record->posX + size.width, record->posY + size.height});
        const FloatPoint foot = GetFieldCamera().WorldToScreen(IntPoint{footWorld.x, footWorld.y});
        const RanchOnTileObjectInstance::Box rect = ScreenRectOf(*object);
        SCOPED_TRACE("record " + std::to_string(number) + " at (" + std::to_string(record->posX) + ", " +
                     std::to_string(record->posY) + "): foot " + std::to_string(static_cast<int>(foot.y)) +
                     ", picture " + std::to_string(rect.x0) + "," + std::to_string(rect.y0) + " - " +
                     std::to_string(rect.x1) + "," + std::to_string(rect.y1));
        EXPECT_LE(foot.y, barTop) << "its ground lies above the bottom bar";
        EXPECT_GT(foot.x, 0);
        EXPECT_LT(foot.x, 960);
        // The dragon entered in the tournament is parked off the field while it is away.
        const bool away = own.tournament && record->masterObjectId == 100 &&
                          record->dragonNo == own.tournament->enteredDragonNo;
        if (!away && object->mainImage != nullptr && object->mainImage->IsRender() && rect.y0 < rect.y1) {
            EXPECT_LE(rect.y1, barTop) << "its picture lies above the bottom bar";
            EXPECT_GE(rect.y0, topBarBottom) << "its picture lies below the resource bar";
            EXPECT_GE(rect.x0, 0);
            EXPECT_LE(rect.x1, 960);
            ++pictures;
        }
        ++checked;
    }
    EXPECT_EQ(checked, 23)
        << "the sample town's buildings, roads, dragon homes, collection building and laboratory";
    EXPECT_GE(pictures, 14) << "its buildings and trees stand as pictures";
}

// No picture was loaded ahead of the game: the field loads its own grids when it opens.
TEST(FieldWorldScenario, TownEditDrawsTheLandGrid) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachTownEdit(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.StepFrames(20));  // the camera's ease to the natural size
    const std::string editing = game.SaveShot("FieldWorldScenario.TownEditGrid");
    ASSERT_FALSE(editing.empty());
    // Leaving without an edit keeps the camera where it is: the same view without the grid.
    ASSERT_TRUE(game.Tap("ClosePanel_EditScene"));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldNormal; }, 30));
    ASSERT_TRUE(game.StepFrames(20));
    const std::string normal = game.SaveShot("FieldWorldScenario.NormalNoGrid");
    ASSERT_FALSE(normal.empty());
    const RgbaImage withGrid = DecodeImage(ReadWholeFile(editing), editing);
    const RgbaImage without = DecodeImage(ReadWholeFile(normal), normal);
    ASSERT_EQ(withGrid.width, 960);
    ASSERT_EQ(without.width, 960);

    // The free cells of the opened land in view are lighter under the grid's white diamonds, except
    // where a building's picture stands in front of them.
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    int sampled = 0, lighter = 0;
    for (const int32_t key : own.unlockedTileGroups) {
        for (int32_t gx = key % 100 * 9; gx < key % 100 * 9 + 9; ++gx) {
            for (int32_t gy = key / 100 * 9; gy < key / 100 * 9 + 9; ++gy) {
                const UIPoint at = CellOnScreen({gx, gy});
                if (!AboveBottomBar(at) || field.Objects().IsOccupiedCell({gx, gy}) ||
                    field.Objects().IsBlockingCell({gx, gy}))
                    continue;
                ++sampled;
                if (Brightness(withGrid, at) >= Brightness(without, at) + 60) ++lighter;
            }
        }
    }
    ASSERT_GE(sampled, 8);
    EXPECT_GE(lighter, 5) << lighter << " of " << sampled << " free cells show the grid";
}

TEST(FieldWorldScenario, OpeningALandClearsItsRockAndChargesTheShownPrice) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    constexpr int32_t kSouthForest = 100;
    constexpr GridCell kRockCell{2, 15};  // the land's own rock
    ASSERT_NE(RecordAt(own, kRockCell), nullptr);
    const int32_t rockNo = RecordAt(own, kRockCell)->number;
    ASSERT_NE(field.Objects().FindObjectByRecordNo(rockNo), nullptr);
    ASSERT_TRUE(field.Objects().IsOccupiedCell(kRockCell));

    // The land lies below the opened one, in view at the home camera.
    std::optional<UIPoint> land;
    for (int32_t gx = 3; gx < 9 && !land; ++gx) {
        for (int32_t gy = 9; gy < 14 && !land; ++gy) {
            const UIPoint at = CellOnScreen({gx, gy});
            if (InMiddleOfScreen(at) && !field.Objects().IsOccupiedCell({gx, gy})) land = at;
        }
    }
    ASSERT_TRUE(land.has_value()) << "no free cell of the land in view";
    ASSERT_TRUE(game.TapAt(land->x, land->y));
    ASSERT_TRUE(game.WaitUntil([&] { return field.GetChild("UnlockTilePanel") != nullptr; }, 10));
    EXPECT_EQ(field.Selection().TileGroup(), kSouthForest);
    const int32_t goldBefore = own.gold;
    ASSERT_TRUE(game.Tap("TileUnlockButton_MainField"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    std::vector<uint32_t> walkers;
    for (const NPCSprite* npc : field.Npcs()) walkers.push_back(npc->id);
    ASSERT_FALSE(walkers.empty()) << "the sample town's townsfolk";
    const size_t sounds = SoundRecordMark();
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return own.unlockedTileGroups.contains(kSouthForest); }));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    // The opening's sound (when the bundle has it), and the townsfolk sent out afresh over the
    // larger town rather than left where they walked.
    ASSERT_TRUE(game.StepFrames(2));  // the field takes removed objects away in its step
    EXPECT_EQ(SoundPlayedSince(sounds, "Sound_UI_034"), BundleHasSound("Sound_UI_034"));
    EXPECT_FALSE(field.Npcs().empty());
    for (const uint32_t id : walkers)
        EXPECT_EQ(field.Objects().GetObjectById(id), nullptr) << "walker " << id;

    EXPECT_EQ(own.GetFieldObjectData(rockNo), nullptr);
    EXPECT_EQ(field.Objects().FindObjectByRecordNo(rockNo), nullptr);
    EXPECT_FALSE(field.Objects().IsOccupiedCell(kRockCell)) << "the opened land is free where the rock stood";
    EXPECT_EQ(field.GetChild("UnlockTilePanel"), nullptr);
    EXPECT_EQ(field.Selection().TileGroup(), -1);
    // The land held nothing of the town: the reply files no object there, and the player paid the
    // 3,000 gold the question showed, as the server keeps it.
    for (const auto& [number, record] : own.fieldObjects)
        EXPECT_FALSE(record->posY >= 9 && record->posY < 18 && record->posX < 9 && !record->isTileGroupObject)
            << "object " << number << " on the opened land";
    EXPECT_EQ(own.gold, goldBefore - 3000);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), goldBefore - 3000);
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_FALSE(game.SaveShot().empty());
}

TEST(FieldWorldScenario, AnOrderArrivingWhileABuildingsMenuIsOpenIsPlacedOnItsOwnPreview) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    // The sample town's second gold mine (record 5), still producing: a tap opens its menu.
    RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(5);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(TapObjectOnField(game, *mine));
    const auto menuOpen = [&] {
        return mine->HasChildElement("ObjectBalloon") || mine->HasChildElement("SimpleObjectBalloon");
    };
    ASSERT_TRUE(game.WaitUntil(menuOpen, 10));
    EXPECT_EQ(field.Selection().ObjectId(), mine->id);

    // A cherry tree taken out of the inventory, as the inventory hands it over.
    PendingPlacement order;
    order.kind = 3;
    order.shopId = 0;
    order.masterObjectId = 1004;
    field.Placement().SetPendingPlacement(order);
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 10));
    RanchOnTileObjectInstance* preview =
        field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview, mine);
    EXPECT_EQ(field.Selection().ObjectId(), preview->id);
    EXPECT_EQ(field.Selection().EditedObjectId(), preview->id);
    EXPECT_TRUE(preview->HasChildElement(SceneMainField::kEditPanelName));
    EXPECT_FALSE(mine->HasChildElement(SceneMainField::kEditPanelName)) << "the mine is not being moved";
    EXPECT_FALSE(menuOpen()) << "its menu closed";
    EXPECT_TRUE(field.Objects().IsOccupiedCell(mine->GetFootprintCentre()));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot().empty());
}

// The share reply's rewards (5 cash and 200 gold in the test server's answer) drop from the middle
// of the screen and fly into the HUD.
TEST(FieldWorldScenario, AShareRewardDropsOntoTheField) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownRewardManager& rewards = TownRewardManager::Get();
    ASSERT_TRUE(rewards.Objects().empty());
    // What the share's return to the game sends.
    ASSERT_EQ(RequestEventShareToWeixin(0), 1);
    ASSERT_TRUE(game.WaitUntil([&] { return rewards.Objects().size() == 2; }, 60));
    const UIElement* layer = GetSceneMainField()->GetChild(TownRewardManager::kLayerName);
    ASSERT_NE(layer, nullptr);
    int kinds = 0;
    for (const auto& [name, reward] : rewards.Objects()) {
        EXPECT_EQ(reward->Kind(), 5);
        kinds |= 1 << reward->Id();
        EXPECT_NE(reward->ItemWidget(), nullptr);
        EXPECT_LT(std::abs(reward->X() - 480.0f), 40.0f) << "it drops from the middle of the screen";
    }
    EXPECT_EQ(kinds, 0b11) << "gold and cash";
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_FALSE(game.SaveShot().empty());
}

}  // namespace
