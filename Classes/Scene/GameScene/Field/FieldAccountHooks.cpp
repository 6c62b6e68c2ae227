#include "Scene/GameScene/Field/FieldAccountHooks.h"

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/AccountReset.h"

void RegisterFieldAccountHooks() {
    AddAccountStateForgetter([] {
        SceneMainField::Get().ForgetAccount();
        SceneMainField::Get().ForgetFriendLists();
        TownRewardManager::Get().ClearRewards();
    });
}
