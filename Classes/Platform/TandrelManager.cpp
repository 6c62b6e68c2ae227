#include "Platform/TandrelManager.h"

#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"

TandrelManager& TandrelManager::Get() {
    static TandrelManager instance;
    return instance;
}

void TandrelManager::LoadFriendsList() {
    friendPlayerIds.clear();
    friendMemberNos.clear();
    for (const PlatformFriend& entry : platformFriends) {
        friendPlayerIds.push_back(entry.playerId);
        friendMemberNos.push_back(entry.memberNo);
    }
}

void TandrelManager::OnLogout() {
    memberNo = -1;
    nickname.clear();
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->nickname.clear();
    ForgetAccountState();
    ReplaceScene("Title");
}
