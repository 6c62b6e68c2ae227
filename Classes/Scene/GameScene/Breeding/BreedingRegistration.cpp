#include "Scene/GameScene/Breeding/BreedingRegistration.h"

#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"

void RegisterBreedingFeature(FeatureParts parts) {
    if (!parts.screens) return;
    SceneMatingRequest::Register();
    SceneMatingResult::Register();
    RegisterMatingReplyHandlers();
}
