#pragma once
// Screens over the sample bundle on the state fixture: the bundle's master tables, constants,
// templates and texts loaded, the scene manager emptied with plain stand-ins for the screens a test
// only opens, and all of it dropped again after the test.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Network/NetworkUnit.h"
#include "State/StateTestSupport.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

class SampleScreensTest : public StateTest {
protected:
    // Loads the bundle and registers a plain scene under each of `standIns`; the test registers
    // its real scenes after it and starts the scene manager. False when the master tables fail.
    bool LoadSampleScreens(std::initializer_list<const char*> standIns) {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        if (!Store().LoadMasterData()) return false;
        State().LoadGameConstants();
        UITemplateStore::Get().Clear();
        LocalizedTextTable::Get().Reload();
        NetworkUnit::Get().Clear();
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        for (const char* name : standIns) {
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        }
        return true;
    }

    // The scenes, their registrations, the templates and the queued requests dropped.
    static void ReleaseSampleScreens() {
        SceneManager::Get().Shutdown();
        SceneManager::ClearRegisteredScenes();
        UITemplateStore::Get().Clear();
        NetworkUnit::Get().Clear();
    }

    void TearDown() override {
        ReleaseSampleScreens();
        StateTest::TearDown();
    }
};
