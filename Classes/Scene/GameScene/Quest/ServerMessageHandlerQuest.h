#pragma once
// Reply handlers of the quest requests: quest/reward (10000) pays a finished quest's items, and
// quest/unlock (10001) records a quest finished with cash and plays its finish dialogue. Each
// returns 0 when the reply is handled, otherwise a status for the standard handling.
class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleQuestReward(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleQuestUnlock(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterQuestReplyHandlers(const FieldLinks& field);
