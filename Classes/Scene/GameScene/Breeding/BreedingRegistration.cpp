/*
 * Wires up the breeding feature: handoff callbacks let other screens prepare the hatchery, update
 * its total or choose the mating dragon, and the account hook, screens and reply handlers are
 * registered as the requested parts demand.
 */
#include "Scene/GameScene/Breeding/BreedingRegistration.h"

#include "Scene/GameScene/Breeding/BreedingAccountHooks.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"

namespace {

// The town field opens the hatchery from the lair, and the field and the dragon list open the mating
// request for a dragon.
void RegisterBreedingHandoffs() {
    FeatureScreenHandoffs::Breeding& breeding = FeatureScreenHandoffs::Get().breeding;
    breeding.prepareHatchery = [](bool listAsked) {
        SceneMatingResult& hatchery = SceneMatingResult::Get();
        hatchery.reloadFlag = false;
        hatchery.listAsked = listAsked;
    };
    breeding.setShownHatcheryTotal = [](int32_t total) {
        SceneMatingResult& hatchery = SceneMatingResult::Get();
        // A total that arrives while the hatchery is not shown is dropped.
        if (hatchery.IsShown()) hatchery.total = total;
    };
    breeding.setMatingTarget = [](int32_t dragonNo) {
        SceneMatingRequest::Get().SetTargetDragonNo(dragonNo);
    };
}

}  // namespace

void RegisterBreedingFeature(FeatureParts parts, const BreedingFeatureViews& field) {
    if (parts.accountHooks) RegisterBreedingAccountHooks();
    RegisterBreedingHandoffs();
    // The handoffs above are set even when no screens are wanted.
    if (!parts.screens) return;
    SceneMatingRequest::Register();
    SceneMatingResult::Register(field);
    RegisterMatingReplyHandlers(field);
    RegisterHatcheryReplyHandlers(field);
}
