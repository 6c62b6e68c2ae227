/*
 * Runs the account hooks and the screens under separate flags, so either half can be set up
 * without the other.
 */
#include "Scene/GameScene/Platform/PlatformRegistration.h"

#include "Platform/PlatformLoginParts.h"
#include "Scene/GameScene/Platform/PlatformScenes.h"

void RegisterPlatformFeature(FeatureParts parts) {
    if (parts.accountHooks) {
        RegisterPlatformLoginParts();
        RegisterPlatformSceneRoles();
    }
    if (!parts.screens) return;
    RegisterPlatformScenes();
}
