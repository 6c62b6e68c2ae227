// Town edit as a player reaches it: the HUD's edit button ("EditPanel_MainField") on the sample town, a tap
// on a building picks it up and hangs its edit panel over it; a building still producing is not sold;
// the dragon entered in the tournament is not taken up for storage.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {

// The sample town in town edit, reached through the HUD's edit button.
class FieldEditScenario : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ReachTownEdit(game));
        ASSERT_TRUE(game.StepFrames(2));
    }
    // A tap on the object picks it up: its edit panel hangs on it.
    bool PickUp(const RanchOnTileObjectInstance& object) {
        return TapObjectOnField(game, object) &&
               game.WaitUntil([&] { return object.HasChildElement(SceneMainField::kEditPanelName); }, 10);
    }

    ScenarioDriver game;
};

TEST_F(FieldEditScenario, TheEditButtonThenATapOnABuildingShowsItsEditPanel) {
    SceneMainField& field = *GetSceneMainField();

    // The sample town's gold mine (record 4).
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(PickUp(*mine));
    EXPECT_EQ(field.Selection().ObjectId(), mine->id);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_FALSE(game.SaveShot().empty());

    const UIElement* panel = mine->GetChildElement(SceneMainField::kEditPanelName);
    ASSERT_NE(panel, nullptr);
    for (const char* button : {"RotateButton_EditScene", "SellButton_EditScene", "CancelMoveButton_EditScene",
                               "ConfirmButton_EditScene"}) {
        SCOPED_TRACE(button);
        EXPECT_NE(SceneManager::FindChildByName(panel, button, true), nullptr);
    }
    // Standing where it stands, the building may be set down: the confirm button shows.
    const UIElement* confirm = SceneManager::FindChildByName(panel, "ConfirmButton_EditScene", true);
    ASSERT_NE(confirm, nullptr);
    EXPECT_TRUE(confirm->IsRender());
}

// The player drags the view until the gold mine stands by the screen's right edge and picks it up:
// every edit button is drawn inside the screen, and the place button, tapped where it is drawn,
// sets the mine down.
TEST_F(FieldEditScenario, ABuildingByTheScreensEdgeKeepsItsEditButtonsOnTheScreen) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    UIPoint empty;
    ASSERT_TRUE(LockedLandPointInView(empty));
    const int32_t toEdge = ScreenWidth() - 40 - mine->GetBalloonAnchor().x;
    ASSERT_TRUE(game.Drag(empty.x, empty.y, empty.x + toEdge, empty.y));
    ASSERT_TRUE(game.StepFrames(4));
    // Drawn at its anchor, the panel (256 wide, centred) would reach past the edge.
    ASSERT_GT(mine->GetBalloonAnchor().x + 128, ScreenWidth());
    ASSERT_TRUE(PickUp(*mine));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_FALSE(game.SaveShot().empty());

    const UIElement* panel = mine->GetChildElement(SceneMainField::kEditPanelName);
    ASSERT_NE(panel, nullptr);
    const UIPoint anchor = mine->ChildAnchor(*panel, mine->GetBalloonAnchor());
    for (const char* name : {"RotateButton_EditScene", "SellButton_EditScene", "ConfirmButton_EditScene"}) {
        SCOPED_TRACE(name);
        const UIElement* button = SceneManager::FindChildByName(panel, name, true);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsRender());
        const UIPoint corner = button->GetAbsolutePosition();
        EXPECT_GE(anchor.x + corner.x, 0);
        EXPECT_LE(anchor.x + corner.x + button->GetSize().width, ScreenWidth());
        EXPECT_GE(anchor.y + corner.y, 0);
        EXPECT_LE(anchor.y + corner.y + button->GetSize().height, ScreenHeight());
    }
    ASSERT_TRUE(TapEditPanelButton(game, *mine, "ConfirmButton_EditScene", 1));
    ASSERT_TRUE(game.WaitUntil([&] { return !mine->HasChildElement(SceneMainField::kEditPanelName); }, 20));
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
}

// The sample's second gold mine (record 5) produces until long after now: its sale, confirmed twice,
// is refused with the server's reason, and the mine stands on in the town and in the store.
TEST_F(FieldEditScenario, ABuildingStillProducingIsNotSoldAndStaysInTheTown) {
    constexpr int32_t kProducingMine = 5;
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kProducingMine);
    ASSERT_NE(mine, nullptr);
    const TownObject& town = *GameStateManager::Get().GetMyTown();
    const int32_t gold = town.gold;
    ASSERT_TRUE(PickUp(*mine));
    ASSERT_TRUE(TapEditPanelButton(game, *mine, "SellButton_EditScene", 1));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().GetSceneNameFromTop(0) == "Popup"; }, 10));
    ASSERT_TRUE(game.StepFrames(10));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil(
        [] {
            const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
            return SceneManager::Get().GetSceneNameFromTop(0) == "Popup" && shown != nullptr &&
                   shown->message == "这件物品正在生产，暂时不能出售。";
        },
        200));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_FALSE(game.SaveShot("FieldEditScenario.ProducingNotSold").empty());
    EXPECT_EQ(CountRequests(game, "shop/sell"), 1) << "one sale asked";
    EXPECT_NE(town.GetFieldObjectData(kProducingMine), nullptr);
    EXPECT_EQ(town.gold, gold);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(FieldObject(*stored, kProducingMine), nullptr) << "the store keeps the mine";
    EXPECT_EQ(Gold(*stored), gold);
}

// The sample's master dragon is entered in the running tournament. In town edit the player taps
// where it stands, to put it into storage: its spot's sign ("比赛中的龙") is what a tap there meets,
// and neither it nor the dragon is taken up (no edit panel, nothing to store); when town edit closes
// the dragon still stands in the town and in the store, and no edit was sent. This holds the
// player's path only: the sign takes the tap before the dragon's own refusal is asked, which
// FieldEditPanel.TheTournamentsDragonIsNotTakenUp holds.
TEST_F(FieldEditScenario, ATapWhereTheTournamentsDragonStandsMeetsItsSignAndStoresNothing) {
    SceneMainField& field = *GetSceneMainField();
    const TownObject& town = *GameStateManager::Get().GetMyTown();
    ASSERT_NE(town.tournament, nullptr);
    const int32_t entered = town.tournament->enteredDragonNo;
    ASSERT_TRUE(field.IsDragonInTournament(entered)) << "the sample's tournament runs";
    const FieldObjectData* spot = town.GetFieldObjectOfDragon(entered);
    ASSERT_NE(spot, nullptr);
    const RanchOnTileObjectInstance* dragon = field.Objects().FindObjectByRecordNo(spot->number);
    const RanchOnTileObjectInstance* sign = field.Objects().FindObjectByRecordNo(spot->placeholderObjectNo);
    ASSERT_TRUE(dragon != nullptr && sign != nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *sign, at)) << "the spot's sign stands where a tap picks it";
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_FALSE(game.SaveShot("FieldEditScenario.TournamentDragonNotTaken").empty());
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(sign->HasChildElement(SceneMainField::kEditPanelName));
    EXPECT_FALSE(dragon->HasChildElement(SceneMainField::kEditPanelName)) << "nothing offers to store it";
    ASSERT_TRUE(game.Tap("ClosePanel_EditScene"));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldNormal && Idle(); }, 300));
    EXPECT_EQ(CountRequests(game, "field/edit_batch"), 0);
    EXPECT_NE(town.GetDragonData(entered), nullptr) << "the dragon stays in the town";
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_NE(Dragon(*stored, entered), nullptr) << "the store keeps it standing";
}

}  // namespace
