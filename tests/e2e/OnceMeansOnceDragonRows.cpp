// The table's dragon rows on the sample login: a ball changed from a dragon's information screen,
// a dragon bought in the shop, named and set down on the field, and a research started from a
// dragon's bar.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "App/Clock.h"
#include "Data/DataManager.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"

namespace once_means_once {

namespace {
constexpr int32_t kBallDragon = 12;
constexpr int32_t kBall = 7001;
constexpr int32_t kShopDragon = 2002;
constexpr int32_t kIdleDragon = 11;  // at home on the sample login
constexpr int32_t kResearch = 1;

int64_t HeldBalls() {
    const auto found = Own().dragonBalls.find(kBall);
    return found != Own().dragonBalls.end() && found->second ? found->second->count : 0;
}

bool TopIs(const char* scene) { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == scene; }

// The shop's dragon tab, the dragon's buy button and its naming screen.
bool OpenShopDragonNaming(ScenarioDriver& game) {
    return OpenShopTab(game, 0) && game.Tap("BuyButton_ShopCatalog_" + std::to_string(kShopDragon)) &&
           game.WaitForScene(SceneDragonNewName::kSceneName) && game.StepFrames(2);
}

// The dragon's preview on the field, ready for the placement's confirmation.
bool WaitForDragonPreview(ScenarioDriver& game) {
    if (!game.WaitForScene(SceneMainField::kSceneName)) return false;
    SceneMainField& field = *GetSceneMainField();
    // The field ignores touches for half a second after it opens.
    return game.WaitUntil([&] { return field.fieldMode == kFieldMoveOne; }, 30) && game.StepFrames(40);
}

bool Shown(ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget != nullptr && widget->IsRender();
}

bool OnResearch() {
    const DragonData* dragon = Own().GetDragonData(kIdleDragon);
    return dragon != nullptr && dragon->researchId == kResearch && dragon->researchEndMs > GetServerTimeMs();
}

bool DragonSetDown() { return Idle() && GetSceneMainField()->fieldMode != kFieldMoveOne; }

std::vector<Row> DragonRows() {
    std::vector<Row> rows;
    rows.push_back({"Button_Popup_0 of btn_change_ball", "DragonInfo", "dragon/change_ball",
                    [](ScenarioDriver& game) {
                        return game.Tap("DragonListPanel_MainField") &&
                               game.WaitForScene(SceneDragonList::kSceneName) && game.StepFrames(2) &&
                               game.Tap("Slot_DragonList_" + std::to_string(kBallDragon)) &&
                               game.WaitForScene(SceneDragonInfo::kSceneName) && ChooseDragonBall(game, kBall) &&
                               game.Tap("btn_change_ball") && game.WaitForScene("Popup") && game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "Button_Popup_0", form); },
                    [] { return TopIs(SceneDragonList::kSceneName); }, HeldBalls, 1});
    // Done twice opens one placement; its confirmation twice buys one dragon.
    rows.push_back({"DoneButton_DragonNewName, then ConfirmButton_EditScene", "DragonNewName (shop dragon)",
                    "shop/buynplace_dragon", OpenShopDragonNaming,
                    [](ScenarioDriver& game, DoubleTap form) {
                        if (!TapWidgetTwice(game, "DoneButton_DragonNewName", form) || !WaitForDragonPreview(game))
                            return false;
                        EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonNewName::kSceneName)) << "named once";
                        return TapPlacementConfirmTwice(game, form);
                    },
                    DragonSetDown, Gold, GameStateManager::Get().GetShopItemPrice(kShopDragon)});
    // A research started from a dragon's bar: its gold is paid once, and the dragon leaves for the lab.
    rows.push_back({"Slot_Research_1", "MainField (research list)", "research/start",
                    [](ScenarioDriver& game) {
                        return TapDragon(game, kIdleDragon) &&
                               game.WaitUntil([&] { return Shown(game, "ResearchPanel_MainField"); }, 30) &&
                               game.Tap("ResearchPanel_MainField") &&
                               game.WaitUntil([&] { return Shown(game, "Slot_Research_1"); }, 30) && game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "Slot_Research_1", form); },
                    [] { return Idle() && OnResearch(); }, Gold,
                    FindMasterRow(&DataManager::researches, kResearch)->try_gold});
    return rows;
}
}  // namespace

RowGroup DragonGroup() { return {"Dragon", ReachFieldReadyForTouches, DragonRows}; }

}  // namespace once_means_once
