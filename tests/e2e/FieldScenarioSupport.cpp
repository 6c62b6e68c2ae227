#include "e2e/FieldScenarioSupport.h"

#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

bool ReachField(ScenarioDriver& game) {
    if (!game.Started() || !game.WaitForScene("LoginPopup", 1200) || !game.TypeText("Ava") ||
        !game.Tap("LoginButton_LoginPopup")) {
        return false;
    }
    const bool tapPrompt = game.WaitUntil(
        [] {
            return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName &&
                   SceneTitle::Get().waitingForTap;
        },
        1200);
    return tapPrompt && game.TapAt(480, 320) && game.WaitForScene(SceneMainField::kSceneName);
}

// The sample login's level-up greets the arrival; the field plays its other events (the server's
// message) once it is on top again. The popup takes touches once it has appeared, by the time its
// wings open; its bonuses have landed in the HUD before the test goes on.
bool CloseArrivalLevelUp(ScenarioDriver& game) {
    auto shown = [] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); };
    auto landed = [] {
        const TownRewardManager& rewards = TownRewardManager::Get();
        return rewards.Objects().empty() && rewards.Drops().empty() && rewards.QueuedRewards().empty();
    };
    return game.WaitUntil(shown, 300) && game.WaitUntil([] { return SceneLevelUp::Get().wingStarted; }, 60) &&
           game.Tap("OKButton_LevelUp") && game.WaitUntil([&] { return !shown(); }, 120) &&
           game.WaitUntil(landed, 600);
}

bool ReachFieldReadyForTouches(ScenarioDriver& game) {
    return ReachField(game) && CloseArrivalLevelUp(game) && game.StepFrames(40) && game.Tap("Button_Popup_OK") &&
           game.WaitForScene(SceneMainField::kSceneName);
}

bool ReachTownEdit(ScenarioDriver& game) {
    if (!ReachFieldReadyForTouches(game) || !game.Tap("EditPanel_MainField")) return false;
    const SceneMainField* field = GetSceneMainField();
    return game.WaitUntil([&] { return field->fieldMode == kFieldEditTown; }, 300) &&
           game.WaitForScene(SceneMainField::kSceneName);
}

bool TapPointOn(const RanchOnTileObjectInstance& object, UIPoint& at) {
    const SceneMainField* field = GetSceneMainField();
    const UIPoint anchor = object.GetBalloonAnchor();
    at = {anchor.x, anchor.y + 40};
    const IntPoint onField = GetFieldCamera().ScreenToWorld({at.x, at.y});
    return field != nullptr && field->objects.PickObjectAt({onField.x, onField.y}) == object.id;
}
