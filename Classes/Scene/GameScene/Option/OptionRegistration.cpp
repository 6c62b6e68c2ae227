#include "Scene/GameScene/Option/OptionRegistration.h"

#include "Scene/GameScene/Option/DeveloperScenes.h"

void RegisterOptionFeature(FeatureParts parts, const OptionFeatureViews& field) {
    if (!parts.screens) return;
    SceneOption::Register(field);
    SceneReview::Register(field);
    RegisterDeveloperScenes();        // only with the developer switch on
    RegisterDevReplyHandlers(field);  // only with the developer switch on
}
