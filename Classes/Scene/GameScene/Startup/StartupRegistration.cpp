#include "Scene/GameScene/Startup/StartupRegistration.h"

#include "Scene/GameScene/Field/FieldLinks.h"
#include "Scene/GameScene/Startup/StartupScenes.h"
#include "Scene/GameScene/Startup/TitleAccountHooks.h"

void RegisterStartupFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterTitleAccountHooks(*parts.field);
    if (!parts.screens) return;
    RegisterStartupScenes();
}
