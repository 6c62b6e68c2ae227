/*
 * Turns the state fixture into one that can open screens: it loads the sample bundle's tables,
 * constants and texts, empties the scene manager and registers plain scenes under the given names.
 */
#include "State/SampleScreensTestSupport.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "State/GameStateManager.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"

bool SampleScreensTest::LoadSampleScreens(std::initializer_list<const char*> standIns) {
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    if (!Store().LoadMasterData()) return false;
    State().LoadGameConstants();
    UITemplateStore::Get().Clear();
    LocalizedTextTable::Get().Reload();
    NetworkUnit::Get().Clear();
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    for (const char* name : standIns) {
        // The lambda keeps the pointer and not a copy of the text, so names must outlive their
        // registration, as string literals do.
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }
    return true;
}

void SampleScreensTest::ReleaseSampleScreens() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    UITemplateStore::Get().Clear();
    NetworkUnit::Get().Clear();
}

void SampleScreensTest::TearDown() {
    ReleaseSampleScreens();
    StateTest::TearDown();
}
