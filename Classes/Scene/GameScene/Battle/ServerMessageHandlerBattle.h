#pragma once
// Reply handlers of the mission battle: mission/start (19000) fills the battle's script,
// mission/finish (19001) applies the battle's rewards and opens the result screen, and 19002
// applies a cash cost the server reports. Each returns 0 or the reply's non-zero status (-1 for a
// reply too damaged to apply).
struct FieldLinks;
class PropertyTree;
class ServerMessageHandler;

int HandleMissionStart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleMissionFinish(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleMission19002(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterBattleReplyHandlers(const FieldLinks& field);
