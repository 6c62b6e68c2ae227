#pragma once
// Server statuses: the reply status codes and the standard reaction to each non-zero one.
#include <cstdint>

class PropertyTree;

namespace ServerStatus {
enum : int32_t {
    Ok = 0,
    // Not the server's: a success whose reply lacks the data it promises, answered with the
    // standard failure popup.
    DamagedReply = -999,
    QuitShutdown = -6,           // the server asks the client to quit
    ServerMessageFirst = -7999,  // -7999..-7000: a server message for the player, text in D.MSG
    ServerMessageLast = -7000,
    QuitMaintenance = -8000,
    RelogForPatchA = -8888,
    RelogForPatchB = -8887,
    ForcedUpdate = -8889,
    PlatformLogoutA = -9992,
    PlatformLogoutB = -9991,
    LoginExpired = -9993,
};
}  // namespace ServerStatus

// Shows the popup or alert a non-zero status calls for (and logs out of the platform for the
// platform-logout statuses). The reply tree supplies D.MSG for server messages.
void ReactToServerStatus(int32_t status, PropertyTree& reply);
