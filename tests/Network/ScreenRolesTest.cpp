#include <gtest/gtest.h>

#include <string>

#include "Network/ScreenRoles.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Platform/SceneLoginPopup.h"
#include "Scene/GameScene/Platform/SceneSwitchUserAlert.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Startup/ScenePrologue.h"
#include "Scene/GameScene/Startup/SceneTitle.h"

namespace {

// The protocol, the player state and the platform services send the player to a role; each role
// must be played by the screen that once stood there by name, or a lost session would replace the
// scene with nothing.
TEST(ScreenRoles, EachRoleIsPlayedByItsScreenOnceTheScreensHaveRegistered) {
    RegisterFeatures({.screens = false});  // as the test programs do (a second call keeps the first's hooks)
    const struct {
        ScreenRole role;
        std::string screen;
    } cases[] = {
        {ScreenRole::Title, SceneTitle::kName},
        {ScreenRole::TownField, SceneMainField::kSceneName},
        {ScreenRole::Prologue, ScenePrologue::kName},
        {ScreenRole::SpotDiscount, SceneSpotDiscount::kName},
        {ScreenRole::LoginPopup, SceneLoginPopup::kName},
        {ScreenRole::SwitchUserAlert, SceneSwitchUserAlert::kName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(ScreenOf(c.role), c.screen);
    }
}

}  // namespace
