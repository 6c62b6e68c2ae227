#include "State/AccountReset.h"

#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"

void ForgetAccountState() {
    SceneMainField::Get().ClearFieldEvents();
    TownRewardManager::Get().ClearRewards();
    SceneGiftbox::Get().ResetGiftLists();
    SceneKakaoFriend::Get().ClearFriendData();
    SceneFriendSearch::Get().listLoaded = false;
}
