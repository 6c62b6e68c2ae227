#include "Scene/GameScene/Option/OptionRegistration.h"

#include "Scene/GameScene/Option/DeveloperScenes.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"

void RegisterOptionFeature(FeatureParts parts) {
    if (!parts.screens) return;
    SceneOption::Register(*parts.field);
    RegisterDeveloperScenes();               // only with the developer switch on
    RegisterDevReplyHandlers(*parts.field);  // only with the developer switch on
}
