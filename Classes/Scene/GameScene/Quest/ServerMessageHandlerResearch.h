#pragma once
// The reply handlers of the research messages: 7000 research/start, 7001 (results the server
// pushes) and 7002 research/unlock (a running research ended with cash).
class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleResearchStart(const FieldLinks& field, ServerMessageHandler& context, PropertyTree& reply);
int HandleResearch7001(const FieldLinks& field, ServerMessageHandler& context, PropertyTree& reply);
int HandleResearchUnlock(const FieldLinks& field, ServerMessageHandler& context, PropertyTree& reply);

void RegisterResearchReplyHandlers(const FieldLinks& field);
