#include "Scene/GameScene/Friends/FriendsRegistration.h"

#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/FriendsAccountHooks.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"

void RegisterFriendsFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterFriendsAccountHooks();
    if (!parts.screens) return;
    ProfileImageManager::Get().Init();
    // Nothing opens the friend search screen in the game: the friend screen's search tab serves.
    SceneFriendSearch::Register();
    SceneKakaoFriend::Register();
    RegisterFriendReplyHandlers();
    TandrelViewController::SetFriendsLoadedSteps(ScreenStepsAfterFriendsLoaded());
}
