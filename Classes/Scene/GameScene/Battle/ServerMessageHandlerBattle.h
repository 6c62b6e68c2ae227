#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the mission battle: mission/start (19000) fills the battle's script,
// mission/finish (19001) applies the battle's rewards and opens the result screen, and 19002
// applies a cash cost the server reports. Each returns 0 or the reply's non-zero status (-1 for a
// reply too damaged to apply).
class PropertyTree;
class ServerMessageHandler;

// The views of the field the mission replies use.
using BattleReplyViews = FieldViews<FieldLink::DragonMenu, FieldLink::Events, FieldLink::Selection>;

int HandleMissionStart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleMissionFinish(const BattleReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleMission19002(const BattleReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterBattleReplyHandlers(const BattleReplyViews& field);
