/*
 * Registers the start-up scenes by name, each with a factory that makes a fresh scene, except the
 * title.
 */
#include "Scene/GameScene/Startup/StartupScenes.h"

#include <memory>

#include "Scene/GameScene/Startup/SceneLogo.h"
#include "Scene/GameScene/Startup/SceneNoticePopup.h"
#include "Scene/GameScene/Startup/ScenePatchDownload.h"
#include "Scene/GameScene/Startup/ScenePrologue.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

void RegisterStartupScenes() {
    // The title registers through KeptScene because its flags must outlast a single opening; a
    // plain factory like those below would give a new title with all flags lowered.
    SceneTitle::Register();
    SceneManager::RegisterScene(ScenePatchDownload::kName,
                                [] { return std::make_unique<ScenePatchDownload>(); });
    SceneManager::RegisterScene(ScenePrologue::kName, [] { return std::make_unique<ScenePrologue>(); });
    SceneManager::RegisterScene(SceneNoticePopup::kName, [] { return std::make_unique<SceneNoticePopup>(); });
    // Registered for a build that starts with the logos; nothing in the game opens it.
    SceneManager::RegisterScene(SceneLogo::kName, [] { return std::make_unique<SceneLogo>(); });
}
