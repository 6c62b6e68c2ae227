#include "Museum/MuseumTestSupport.h"

#include "App/Clock.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "UI/SceneManager.h"
#include "support/FieldLinksForTests.h"

void MuseumServerTest::SetUp() {
    FieldShownOnServerTest::SetUp();
    if (HasFatalFailure()) return;
    SetServerTimeMs(now);
}

void MuseumServerTest::RegisterSceneNeighbours() { SceneMuseum::Register(TestFieldLinks()); }

void MuseumServerTest::Open(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(scene)) << scene;
}
