#include "Platform/LocalGameService.h"

#include "App/Log.h"

void LocalGameService::Authenticate(AuthenticateDone) {
    LogPrintf("game service: not available on this system\n");
}

void LocalGameService::LoadFriends(FriendsDone done) {
    if (done) done({}, {});
}

void LocalGameService::ComposeFriendRequest(const std::vector<std::string>& recipients, const std::string&) {
    LogPrintf("game service: friend request to %zu players not sent (no game service)\n", recipients.size());
}
