#pragma once
// The reply handler of the share reward (70000 event/share_to_weixin).
class PropertyTree;
class ServerMessageHandler;

// 0, or -404 for a reply whose status is not 0 (or a reward list past its bound).
int HandleEventShareToWeixin(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterShareReplyHandler();
