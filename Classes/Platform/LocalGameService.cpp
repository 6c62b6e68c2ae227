/*
 * Answers game-service calls on the spot with a log line or an empty result, running LoadFriends
 * and LoadPlayerPhoto callbacks before the call returns.
 */
#include "Platform/LocalGameService.h"

#include "App/Log.h"

// The callback is dropped uncalled, since calling it would mean that a player is signed in.
void LocalGameService::Authenticate(AuthenticateDone) {
    LogPrintf("game service: not available on this system\n");
}

void LocalGameService::LoadFriends(FriendsDone done) {
    if (done) done({}, {});
}

void LocalGameService::ComposeFriendRequest(const std::vector<std::string>& recipients, const std::string&) {
    LogPrintf("game service: friend request to %zu players not sent (no game service)\n", recipients.size());
}

void LocalGameService::LoadPlayerPhoto(const std::string&, PhotoDone done) {
    // No photo can come: the caller's attempt ends as a photo without data would.
    if (done) done({});
}

void LocalGameService::OpenAccountPage() {
    LogPrintf("game service: no account page to open (no game service)\n");
}
