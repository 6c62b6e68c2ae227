#include "Scene/GameScene/Friends/FriendsRegistration.h"

#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Friends/FriendsAccountHooks.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"

void RegisterFriendsFeature(FeatureParts parts, const FriendsFeatureViews& field) {
    if (parts.accountHooks) RegisterFriendsAccountHooks();
    // The town field's friend list gives way to the friend screen on a tab.
    FeatureScreenHandoffs::Get().friends.setTab = [](int32_t tab) {
        SceneKakaoFriend& friends = SceneKakaoFriend::Get();
        friends.searchPaging.appending = false;
        friends.currentTab = tab;
    };
    if (!parts.screens) return;
    ProfileImageManager::Get().Init();
    // Nothing opens the friend search screen in the game: the friend screen's search tab serves.
    SceneFriendSearch::Register();
    SceneKakaoFriend::Register(field);
    RegisterFriendReplyHandlers(field);
    TandrelViewController::SetFriendsLoadedSteps(ScreenStepsAfterFriendsLoaded(field));
}
