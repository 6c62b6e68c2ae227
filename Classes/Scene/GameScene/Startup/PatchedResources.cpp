/*
 * Calls the loaders of the patchable resources one after another. The two data tables are skipped
 * when there is no data manager; the loaders after them run either way.
 */
#include "Scene/GameScene/Startup/PatchedResources.h"

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Graphics/GraphicFont.h"
#include "Graphics/SpriteResourceManager.h"
#include "State/GameStateManager.h"
#include "UI/AnimationLibrary.h"
#include "UI/UITemplateStore.h"

void ReloadPatchedResources() {
    if (DataManager* data = GetDataManager()) {
        data->LoadMasterData();
        data->LoadSpriteDescriptions();
    }
    LoadSpriteAnimations();
    ReloadTexts();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    LoadGameFonts();
    GameStateManager::Get().LoadGameConstants();
}
