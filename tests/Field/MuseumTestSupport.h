#pragma once
// The museum against the local test server: the town field opened with the museum's scenes
// registered, the clock on the login fixture's server time.
#include <string>

#include "App/Clock.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "UI/SceneManager.h"

class MuseumServerTest : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SetServerTimeMs(now);
    }

    void RegisterSceneNeighbours() override { SceneMuseum::Register(); }

    void Open(const char* scene) {
        SceneManager::Get().OpenScene(scene);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(scene)) << scene;
    }
};
