#include "Platform/TandrelManager.h"

#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"

TandrelManager& TandrelManager::Get() {
    static TandrelManager instance;
    return instance;
}

std::string TandrelManager::GetConfigInfo(const std::string& key) const {
    const auto found = configInfo.find(key);
    return found == configInfo.end() ? std::string() : found->second;
}

// Until the platform account layer exists, the member known from the last login goes straight to
// the game server.
void TandrelManager::ProcessLogin() { RequestAuthLogin(memberNo, "", nickname); }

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
    // A logged-out session signs nothing more, so a resume on the title cannot revive it.
    NetworkUnit::Get().SetLoginKey("");
    ReplaceScene("Title");
}
