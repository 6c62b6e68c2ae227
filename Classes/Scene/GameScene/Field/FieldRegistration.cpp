/*
 * Sets up the town field at start-up in two independent parts: the account hooks, and everything
 * that needs screens. The tutorial's arrow hider and the reply handlers share one finder and ask
 * it for the field only when they run.
 */
#include "Scene/GameScene/Field/FieldRegistration.h"

#include <cstdint>

#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/FieldAccountHooks.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "UI/TutorialManager.h"

void RegisterFieldFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterFieldAccountHooks();
    if (!parts.screens) return;
    SceneMainField::Register();
    RegisterFieldObjectIcons();
    // The finder is copied into the lambda, so the hider doesn't depend on this function's locals.
    const FieldFinder find = FieldFeatureLinks::Finder();
    TutorialManager::Get().SetObjectArrowHider([find] { find.field().Arrows().RemoveObjectArrows(); });
    // A share's rewards drop from the middle of the screen like a reward popup's.
    TandrelManager::Get().dropFieldReward = [](int32_t kind, int32_t id, int32_t count, int32_t flag,
                                               int32_t x, int32_t y) {
        TownRewardManager::Get().QueueReward({x, y}, kind, id, count, flag);
    };
    RegisterFieldReplyHandlers(find);
}
