/*
 * Keeps SceneManager's registry in step with the developer switch as it stands at the moment of
 * the call: with the switch off the three names are removed, with it on each gets a factory.
 */
#include "Scene/GameScene/Option/DeveloperScenes.h"

#include <memory>

#include "App/DeveloperSwitch.h"
#include "Scene/GameScene/Option/SceneConsoleCommand.h"
#include "Scene/GameScene/Option/SceneDragonDemo.h"
#include "Scene/GameScene/Option/SceneMonsterDemo.h"
#include "UI/SceneManager.h"

bool RegisterDeveloperScenes() {
    if (!DeveloperSwitch::IsOn()) {
        for (const char* name : {SceneConsoleCommand::kName, SceneDragonDemo::kName, SceneMonsterDemo::kName})
            SceneManager::UnregisterScene(name);
        return false;
    }
    // What is registered is a factory, so each call of it builds a new screen whose members start
    // from their defaults.
    SceneManager::RegisterScene(SceneConsoleCommand::kName,
                                [] { return std::make_unique<SceneConsoleCommand>(); });
    SceneManager::RegisterScene(SceneDragonDemo::kName, [] { return std::make_unique<SceneDragonDemo>(); });
    SceneManager::RegisterScene(SceneMonsterDemo::kName, [] { return std::make_unique<SceneMonsterDemo>(); });
    return true;
}
