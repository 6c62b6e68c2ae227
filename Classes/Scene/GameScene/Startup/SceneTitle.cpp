#include "Scene/GameScene/Startup/SceneTitle.h"

#include "Platform/TandrelManager.h"

SceneTitle& SceneTitle::Get() {
    static SceneTitle instance;
    return instance;
}

void SceneTitle::SwitchUser() {
    TandrelManager& platform = TandrelManager::Get();
    platform.SwitchToAnotherGameCenterUser();
    platform.OnLogout();
    readyToEnter = false;
}
