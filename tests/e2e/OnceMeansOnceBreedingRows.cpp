// The table's breeding rows on the sample login: the mating request, then the hatchery's paid hatch,
// its expansion and an egg dropped, and the paid end of the pair's cool-down.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/ScenePopup.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"

namespace once_means_once {

namespace {
// A dragon's menu on the field, its mating button, the own dragons paged to the last.
bool OpenMatingRequest(ScenarioDriver& game) {
    if (!OpenADragonMenu(game)) return false;
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* sprite = field.objects.GetObjectById(field.GetDragonSpriteId(field.selectedDragonNo));
    if (sprite == nullptr ||
        !TapObjectPanelButton(game, *sprite, SceneMainField::kDragonBalloonName, "MateRequestPanel_DragonPanel", 1))
        return false;
    return game.WaitForScene(SceneMatingRequest::kSceneName) && game.Tap("MyLeftButton_MatingRequest") &&
           game.StepFrames(2);
}

// The button twice, its question asked once, the question's yes twice.
bool AskedOnceAnsweredTwice(ScenarioDriver& game, const char* button, DoubleTap form) {
    if (!TapWidgetTwice(game, button, form) || !game.WaitForScene("Popup", 60)) return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

bool HatcheryShownAgain() {
    return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneMatingResult::kSceneName;
}

std::vector<Row> BreedingRows() {
    std::vector<Row> rows;
    rows.push_back({"RequestButton_MatingRequest", "MatingRequest", "mating/request", OpenMatingRequest,
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "RequestButton_MatingRequest", form);
                    },
                    // The stored sample's only partner within reach still rests, so the server
                    // refuses the mating: its answer (the refusal's box) comes once, and nothing
                    // is charged, whatever the tap form.
                    [] {
                        const SceneManager& scenes = SceneManager::Get();
                        return Idle() && (scenes.IsOnStack(SceneCustomPopup::kName) ||
                                          scenes.GetSceneNameFromTop(0) == ScenePopup::kName);
                    },
                    [] { return static_cast<int64_t>(Own().remainMatingCount); }, 0});
    rows.push_back({"UnlockButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/unlock",
                    [](ScenarioDriver& game) {
                        return OpenHatchery(game) && game.FindWidget("UnlockButton_MatingResult") != nullptr;
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return AskedOnceAnsweredTwice(game, "UnlockButton_MatingResult", form);
                    },
                    [] { return HatcheryShownAgain() && SceneManager::Get().GetScenePopup()->PendingCount() == 0; },
                    Cash, 0, "unlock_price"});
    rows.push_back({"ExpandButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/upgrade",
                    [](ScenarioDriver& game) {
                        return OpenHatchery(game) && game.FindWidget("ExpandButton_MatingResult") != nullptr;
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return AskedOnceAnsweredTwice(game, "ExpandButton_MatingResult", form);
                    },
                    // The wider hatchery is announced over the field.
                    [] { return Idle() && !SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName); },
                    [] { return -static_cast<int64_t>(Own().lairExpandStep); }, 1});
    rows.push_back({"DropButton_MatingResult, then Button_Popup_0", "MatingResult", "lair/drop",
                    OpenHatchery,
                    [](ScenarioDriver& game, DoubleTap form) {
                        return AskedOnceAnsweredTwice(game, "DropButton_MatingResult", form);
                    },
                    HatcheryShownAgain, [] { return static_cast<int64_t>(Own().lairs.size()); }, 1});
    return rows;
}
}  // namespace

RowGroup BreedingGroup() { return {"Breeding", ReachFieldReadyForTouches, BreedingRows}; }

}  // namespace once_means_once
