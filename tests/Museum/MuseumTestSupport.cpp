/*
 * Brings up the museum's tests on the shared field fixture and gives dragons the looks they are
 * checked in. The base fixture comes up first and only then is the server time set to its clock.
 * The scenes put into the test field views by the registration hook are what Open can later show
 * by name.
 */
#include "Museum/MuseumTestSupport.h"

#include "App/Clock.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "State/DragonData.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

void MuseumServerTest::SetUp() {
    FieldShownOnServerTest::SetUp();
    if (HasFatalFailure()) return;
    SetServerTimeMs(now);
}

void MuseumServerTest::RegisterSceneNeighbours() {
    SceneMuseum::Register(TestAllFieldViews());
    SceneMuseumInfo::Register(TestAllFieldViews());
    SceneCollection::Register(TestAllFieldViews());
}

void MuseumServerTest::Open(const char* scene) {
    SceneManager::Get().OpenScene(scene);
    SceneManager::Get().ProcessCommands();
    // A failed ASSERT returns from this helper only, so the calling test goes on.
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(scene)) << scene;
}

std::string DragonLook::Name() const {
    return "race " + std::to_string(race) + (hatchling ? " hatchling" : " grown") + " cloud " +
           std::to_string(cloud);
}

void DragonLook::Dress(DragonData& dragon) const {
    dragon.race = race;
    dragon.hatchlingByLevel = hatchling;
    // Slot 4 carries the cloud, 0 meaning none.
    dragon.costume[4] = cloud;
}
