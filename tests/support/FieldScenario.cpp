/*
 * Drives the game from launch to the town field in strict order; the first step that fails ends
 * the run with false.
 */
#include "support/FieldScenario.h"

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"
#include "support/ScenarioDriver.h"

bool ReachField(ScenarioDriver& game) {
    if (!game.Started() || !game.WaitForScene("LoginPopup", 1200) || !game.TypeText("Ava") ||
        !game.Tap("LoginButton_LoginPopup")) {
        return false;
    }
    // The tap below is sent only once the title is on top and its waitingForTap is set.
    const bool tapPrompt = game.WaitUntil(
        [] {
            return SceneManager::Get().GetSceneNameFromTop(0) == SceneTitle::kName &&
                   SceneTitle::Get().waitingForTap;
        },
        1200);
    return tapPrompt && game.TapAt(480, 320) && game.WaitForScene(SceneMainField::kSceneName);
}
