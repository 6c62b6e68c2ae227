#include "Scene/GameScene/Friends/FriendsAccountHooks.h"

#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/AccountReset.h"

void RegisterFriendsAccountHooks() {
    AddAccountStateForgetter([] {
        SceneKakaoFriend::Get().ClearFriendData();
        SceneFriendSearch::Get().ClearSearchData();
    });
}
