#pragma once
// The reply handlers of the research messages: 7000 research/start, 7001 (results the server
// pushes) and 7002 research/unlock (a running research ended with cash).
class PropertyTree;
class ServerMessageHandler;

int HandleResearchStart(ServerMessageHandler& context, PropertyTree& reply);
int HandleResearch7001(ServerMessageHandler& context, PropertyTree& reply);
int HandleResearchUnlock(ServerMessageHandler& context, PropertyTree& reply);

void RegisterResearchReplyHandlers();
