/*
 * Connects the friend screens to account events and to portrait loading: a login reply clears the
 * friend screen, forgetting an account clears that screen and the friend search, and image results
 * are passed on to the friend screen.
 */
#include "Scene/GameScene/Friends/FriendsAccountHooks.h"

#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/LoginReplyTable.h"

void RegisterFriendsAccountHooks() {
    // The callbacks capture nothing and look the screen up when they run, so none of them holds a
    // pointer to an instance that has since been destroyed.
    RegisterLoginReplyPart(LoginReplyPart::FriendScreen,
                           [](const LoginReply&) { SceneKakaoFriend::Get().ClearFriendData(); });
    AddAccountStateForgetter([] {
        SceneKakaoFriend::Get().ClearFriendData();
        SceneFriendSearch::Get().ClearSearchData();
    });
    // A given-up account's search results are not the next account's.
    ObserveAccountNotice(AccountNotice::Withdrawn,
                         [](const std::string&) { SceneFriendSearch::Get().paging.loaded = false; });
    ProfileImageManager& images = ProfileImageManager::Get();
    images.onInviteImageLoaded = [](const std::string& friendKey, const std::string& fileName) {
        SceneKakaoFriend::Get().OnInviteImageLoaded(friendKey, fileName);
    };
    images.onImageUnavailable = [](int32_t accountNo) {
        SceneKakaoFriend::Get().OnImageUnavailable(accountNo);
    };
}
