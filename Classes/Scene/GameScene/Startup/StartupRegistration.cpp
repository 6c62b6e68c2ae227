/*
 * Installs the title's account hooks and the start-up screens, each under its own switch.
 */
#include "Scene/GameScene/Startup/StartupRegistration.h"

#include "Scene/GameScene/Startup/StartupScenes.h"

void RegisterStartupFeature(FeatureParts parts, const StartupFeatureViews& field) {
    if (parts.accountHooks) RegisterTitleAccountHooks(field);
    if (!parts.screens) return;
    RegisterStartupScenes();
}
