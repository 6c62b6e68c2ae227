#include "e2e/FieldScenarioSupport.h"

#include "Scene/GameScene/Field/SceneMainField.h"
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

bool AnswerLoginMessage(ScenarioDriver& game) {
    return game.StepFrames(40) && game.Tap("Button_Popup_OK") &&
           game.WaitForScene(SceneMainField::kSceneName);
}
