#include "Scene/GameScene/Breeding/BreedingRegistration.h"

#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerHatchery.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "Scene/GameScene/Common/DragonScreenOrders.h"
#include "UI/SceneManager.h"

namespace {
// The dragon list opens the mating request through this order (it sits below breeding's folder).
void TakeMatingRequestOrder() {
    DragonScreenOrders::Get().askMatingPartner = [](int32_t dragonNo) {
        SceneMatingRequest::Get().SetTargetDragonNo(dragonNo);
        SceneManager::Get().OpenScene(SceneMatingRequest::kSceneName);
    };
}
}  // namespace

void RegisterBreedingFeature(FeatureParts parts) {
    // Taken with the account hooks, which the test programs install too: they open this screen.
    if (parts.accountHooks) TakeMatingRequestOrder();
    if (!parts.screens) return;
    SceneMatingRequest::Register();
    SceneMatingResult::Register();
    RegisterMatingReplyHandlers();
    RegisterHatcheryReplyHandlers();
}
