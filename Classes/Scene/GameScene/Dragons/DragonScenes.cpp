#include "Scene/GameScene/Dragons/DragonScenes.h"

#include <memory>

#include "Scene/GameScene/Dragons/DragonRetirePopups.h"
#include "Scene/GameScene/Dragons/SceneDragonGrow.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "UI/SceneManager.h"

void RegisterDragonScenes(const FieldLinks& field) {
    SceneManager::RegisterScene(SceneDragonList::kSceneName,
                                [&field] { return std::make_unique<SceneDragonList>(field); });
    SceneManager::RegisterScene(SceneDragonInfo::kSceneName,
                                [] { return std::make_unique<SceneDragonInfo>(); });
    SceneManager::RegisterScene(SceneDragonGrow::kSceneName,
                                [] { return std::make_unique<SceneDragonGrow>(); });
    RegisterDragonRetirePopups();
}
