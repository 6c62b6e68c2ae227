/*
 * Enters the list, information and growth screens in the scene manager under their names, the
 * latter two with a factory for the scene, and then the retire popups; the list is handed the
 * field's views.
 */
#include "Scene/GameScene/Dragons/DragonScenes.h"

#include <memory>

#include "Scene/GameScene/Dragons/DragonRetirePopups.h"
#include "Scene/GameScene/Dragons/SceneDragonGrow.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "UI/SceneManager.h"

void RegisterDragonScenes(const DragonListViews& field) {
    SceneDragonList::Register(field);
    SceneManager::RegisterScene(SceneDragonInfo::kSceneName,
                                [] { return std::make_unique<SceneDragonInfo>(); });
    SceneManager::RegisterScene(SceneDragonGrow::kSceneName,
                                [] { return std::make_unique<SceneDragonGrow>(); });
    RegisterDragonRetirePopups();
}
