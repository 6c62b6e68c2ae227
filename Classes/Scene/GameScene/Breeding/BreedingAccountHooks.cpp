/*
 * Registers a callback that resets SceneMatingResult when an account's state is forgotten.
 */
#include "Scene/GameScene/Breeding/BreedingAccountHooks.h"

#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "State/AccountReset.h"

void RegisterBreedingAccountHooks() {
    AddAccountStateForgetter([] { SceneMatingResult::Get().Reset(); });
}
