// The tests' entry point: every test program runs headless and silent unless the caller chose
// otherwise, whether started by ctest or by hand, and so do the game and server it spawns; the
// screens' account hooks are registered as at the game's start-up.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Scene/GameScene/FeatureRegistrations.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The programs forget an account as the game does: with the screens' hooks registered.
    RegisterFeatures({.screens = false});
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
