#pragma once
// The player state's calls into the scene manager and the tutorial guide. The UI framework fills
// these hooks when it starts; until then (and in tests that do not set them) a call does nothing
// and a question answers "no".
#include <cstdint>
#include <functional>
#include <string>

struct SceneCalls {
    static SceneCalls& Get();

    std::function<std::string(int index)> sceneNameFromTop;
    std::function<void(const std::string& scene)> replaceScene;
    std::function<void(const std::string& scene)> showTutorial;
    std::function<bool(const std::string& actionType, int option)> tutorialHasActionType;
    std::function<int32_t()> tutorialCurrentId;
    std::function<void(int32_t id)> removeTutorialArrows;
    std::function<void(int phase, bool forced)> setTutorialPhase;

    void Reset() { *this = SceneCalls(); }
};

std::string GetSceneNameFromTop(int index);
void ReplaceScene(const std::string& scene);
void ShowTutorial(const std::string& scene);
bool TutorialHasActionType(const std::string& actionType, int option);
// The tutorial's current id (a quest id), -1 when none.
int32_t TutorialCurrentId();
// A finished quest takes its arrows away and sends the guide back to phase 0.
void EndQuestTutorial(int32_t questId);
