#pragma once
// Reply handlers of the login, notification, resume and withdrawal messages. Each returns 0 when
// the reply was applied, or the reply's non-zero status (-1 for a reply too damaged to apply).
#include <cstdint>

class PropertyTree;
class ServerMessageHandler;

// 1000 and 1002 (relogin 0), 1012 (relogin 1).
int HandleAuthLogin(ServerMessageHandler& handler, PropertyTree& reply, int32_t relogin);
// The notification block that the dispatcher runs after every reply (and the handler of 1001).
int HandleAuth1001(ServerMessageHandler& handler, PropertyTree& reply);
// 1011.
int HandleAuthResume(ServerMessageHandler& handler, PropertyTree& reply);
// 1013.
int HandleAuthWithdrawal(ServerMessageHandler& handler, PropertyTree& reply);

// Installs the handlers above in the protocol's dispatch table.
void RegisterAuthReplyHandlers();
