/*
 * Passes scene and tutorial calls on to replaceable hooks held in one shared instance, so the
 * callers need no UI headers. Each function tests its hook first, because calling an empty
 * std::function throws.
 */
#include "State/SceneCalls.h"

#include "App/Log.h"

SceneCalls& SceneCalls::Get() {
    static SceneCalls instance;
    return instance;
}

std::string GetSceneNameFromTop(int index) {
    const auto& hook = SceneCalls::Get().sceneNameFromTop;
    return hook ? hook(index) : std::string();
}

void ReplaceScene(const std::string& scene) {
    const auto& hook = SceneCalls::Get().replaceScene;
    if (hook) {
        hook(scene);
    } else {
        // A lost scene change is logged, unlike the other calls, which fall back silently.
        LogPrintf("ReplaceScene(%s): no scene manager\n", scene.c_str());
    }
}

void ShowTutorial(const std::string& scene) {
    if (const auto& hook = SceneCalls::Get().showTutorial) hook(scene);
}

bool TutorialHasActionType(const std::string& actionType, int option) {
    const auto& hook = SceneCalls::Get().tutorialHasActionType;
    return hook && hook(actionType, option);
}

int32_t TutorialCurrentId() {
    const auto& hook = SceneCalls::Get().tutorialCurrentId;
    return hook ? hook() : -1;
}

void EndQuestTutorial(int32_t questId) {
    const SceneCalls& calls = SceneCalls::Get();
    // The hooks are tested separately, so a missing one does not hold back the other.
    if (calls.removeTutorialArrows) calls.removeTutorialArrows(questId);
    if (calls.setTutorialPhase) calls.setTutorialPhase(0, true);
}
