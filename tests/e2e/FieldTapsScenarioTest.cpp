// Taps on the town as a player makes them: the HUD takes a tap only where it draws something, a
// press the field drops shows and sounds nothing, a tap on open ground closes a dragon's menu, and
// a returning player finds the hatchery's mark over a lair that holds an egg.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/WidgetBoxes.h"

namespace {

constexpr int32_t kProducingMine = 5;
constexpr int32_t kIdleDragon = 13;

// The stretch of the HUD's right-hand column below its event button, where the column draws
// nothing: the town shows through it.
constexpr UIRect kEmptyColumn{866, 236, 80, 104};

// The producing mine of the sample town and a point where a tap reaches it; null when the field
// shows it nowhere.
const RanchOnTileObjectInstance* ProducingMine(ScenarioDriver& game, UIPoint& at) {
    const RanchOnTileObjectInstance* mine =
        GetSceneMainField()->Objects().FindObjectByRecordNo(kProducingMine);
    return mine != nullptr && TapPointOn(game, *mine, at) ? mine : nullptr;
}

bool MenuOpen(const RanchOnTileObjectInstance& object) { return object.HasChildElement("ObjectBalloon"); }

// A point of the empty stretch where the field shows the object and nothing hung on an object
// lies over it; false when the object shows nowhere there.
bool ObjectPointInEmptyColumn(const RanchOnTileObjectInstance& object, UIPoint& at) {
    const SceneMainField& field = *GetSceneMainField();
    for (int32_t y = kEmptyColumn.y + 6; y < kEmptyColumn.y + kEmptyColumn.height; y += 6) {
        for (int32_t x = kEmptyColumn.x + 6; x < kEmptyColumn.x + kEmptyColumn.width; x += 6) {
            const IntPoint world = GetFieldCamera().ScreenToWorld({x, y});
            if (field.Objects().PickObjectAt({world.x, world.y}) != object.id ||
                WidgetOnAnObjectShownAt({x, y}))
                continue;
            at = {x, y};
            return true;
        }
    }
    return false;
}

}  // namespace

// The player scrolls the town until a mine stands under the empty part of the HUD's right-hand
// column and taps it there once: the mine's menu opens, as it does anywhere else on the town.
TEST(FieldTapsScenario, ATapWhereTheHudsRightColumnDrawsNothingReachesTheBuildingBeneath) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    UIPoint on;
    const RanchOnTileObjectInstance* mine = ProducingMine(game, on);
    ASSERT_NE(mine, nullptr);
    // The town follows the finger: the mine, held, is carried under the column.
    const UIPoint target{kEmptyColumn.x + kEmptyColumn.width / 2, kEmptyColumn.y + kEmptyColumn.height / 2};
    ASSERT_TRUE(game.Drag(on.x, on.y, target.x, target.y, 12));
    ASSERT_TRUE(game.StepFrames(5));
    UIPoint at;
    // Settled before the point is chosen: the tap's own wait would step frames after it.
    ASSERT_TRUE(game.WaitUntilSettled());
    ASSERT_TRUE(ObjectPointInEmptyColumn(*mine, at)) << "the drag brought the mine under the column";
    ASSERT_FALSE(MenuOpen(*mine));

    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_TRUE(MenuOpen(*mine)) << "one tap at (" << at.x << ", " << at.y << ") opens the mine's menu";
    EXPECT_EQ(field.Selection().ObjectId(), mine->id);
    EXPECT_FALSE(game.SaveShot("FieldTapsScenario.MineMenuUnderTheRightColumn").empty());
}

// A press the field drops, made before the field had been back on top long enough to be seen,
// shows no leaf under the finger and plays nothing; the same press once the field is ready shows
// the leaf, sounds the mine and opens its menu.
TEST(FieldTapsScenario, APressTheFieldDropsShowsNoLeafAndPlaysNoSound) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    UIPoint at;
    const RanchOnTileObjectInstance* mine = ProducingMine(game, at);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(game.Tap("InventoryPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneInventory::kName));
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.StepFrames(1));

    struct Case {
        const char* what;
        bool ready;
    };
    for (const Case c : {Case{"right after the bag closed", false}, Case{"once the field is ready", true}}) {
        SCOPED_TRACE(c.what);
        if (c.ready) {
            ASSERT_TRUE(game.StepFrames(60));
        }
        ASSERT_FALSE(MenuOpen(*mine));
        const size_t effects = field.EffectSprites().size();
        const size_t sounds = vesk::SoundManager::Get().RecordedSoundCount();
        ASSERT_TRUE(game.DragThrough({at, at}));
        EXPECT_EQ(field.EffectSprites().size(), effects + (c.ready ? 1 : 0)) << "the leaf under the finger";
        EXPECT_EQ(vesk::SoundManager::Get().RecordedSoundCount() > sounds, c.ready) << "a sound played";
        ASSERT_TRUE(game.StepFrames(2));
        EXPECT_EQ(MenuOpen(*mine), c.ready);
    }
}

// With a dragon's menu open, a tap on open ground of the town closes it: the dragon is no longer
// selected, its balloon goes, and the HUD's main bar is back.
TEST(FieldTapsScenario, ATapOnOpenGroundClosesADragonsMenu) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(TapDragon(game, kIdleDragon));
    const uint32_t sprite = field.DragonSprites().IdOf(kIdleDragon);
    const RanchOnTileObjectInstance* dragon = field.Objects().GetObjectById(sprite);
    ASSERT_NE(dragon, nullptr);
    ASSERT_TRUE(game.StepFrames(30));  // the camera eases to the dragon
    ASSERT_TRUE(dragon->HasChildElement(SceneMainField::kDragonBalloonName) ||
                dragon->HasChildElement("SimpleDragonBalloon"));
    UIPoint ground;
    ASSERT_TRUE(OpenGroundPointInView(game, ground));
    ASSERT_TRUE(game.TapAt(ground.x, ground.y));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_EQ(field.Selection().DragonNo(), -1);
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(dragon->HasChildElement(SceneMainField::kDragonBalloonName));
    EXPECT_FALSE(dragon->HasChildElement("SimpleDragonBalloon"));
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGMain));
    EXPECT_FALSE(field.Hud().IsSubPanelShown(EUGDragonSelect));
}

// The sample town's hatchery holds an egg that is ready. A returning player, whose login tells
// only how many lairs are occupied, finds the hatchery's mark over it on entry, before the
// hatchery is opened.
TEST(FieldTapsScenario, ARestartWithAnEggInTheHatcheryShowsItsMarkOnEntry) {
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    {
        ScenarioDriver first(options);
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(EnterField(first));
    }
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_GE(own.lairCount, 1) << "the login counts the egg";
    EXPECT_EQ(CountRequests(game, "lair/list"), 0) << "the hatchery was not opened";
    const SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* hatchery =
        field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    ASSERT_NE(hatchery, nullptr);
    const UIElement* mark = hatchery->GetChildElement("LairBalloon");
    ASSERT_NE(mark, nullptr) << "the hatchery's mark";
    EXPECT_TRUE(mark->IsRender());
    EXPECT_FALSE(game.SaveShot("FieldTapsScenario.HatcheryMarkAfterARestart").empty());
}

namespace {

// A dragon at the level table's top eats no more: its menu's feed button shows no price and the
// table's done look (a tick on the bowl), and a tap on it feeds nothing, so the hearts stay.
TEST(FieldTapsScenario, ADragonAtTheTablesTopLevelShowsItsFeedButtonDone) {
    constexpr int32_t kTopLevelDragon = 15;  // 翠玉, at the sample table's top level
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_GE(own.GetDragonData(kTopLevelDragon)->level, GetDataManager()->maxDragonLevel);
    ASSERT_TRUE(TapDragon(game, kTopLevelDragon));
    ASSERT_TRUE(game.StepFrames(30));
    UIElement* button = game.FindWidget("FeedButton_MainField");
    ASSERT_NE(button, nullptr);
    auto* look = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(button, "button_sprite", true));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->GetSprite().GetCurrentMotion().name, "mana3");
    const UIRect done = DrawnSpriteBox(*look);
    EXPECT_GE(done.width, 16) << "the done look shows";
    EXPECT_TRUE(BoxInside(done, ScreenBox(*button), 0)) << "on the button";
    EXPECT_FALSE(SceneManager::FindChildByName(button, "heart_count", true)->IsRender()) << "no price";
    EXPECT_FALSE(game.SaveShot("FieldTapsScenario.FeedButtonDone").empty());
    const int32_t hearts = own.hearts;
    ASSERT_TRUE(game.Tap("FeedButton_MainField"));
    ASSERT_TRUE(game.StepFrames(90));
    EXPECT_EQ(own.hearts, hearts);
    EXPECT_EQ(CountRequests(game, "dragon/heart"), 0);
}

}  // namespace
