#pragma once
// Reply handlers of the dragon requests: the master dragon, ball changes, feeding, the dragon-ball
// list, the rename, and the dragon inventory (placing a stored dragon, one more slot, retiring).
#include <cstdint>

#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the dragon replies use.
using DragonReplyViews =
    FieldViews<FieldLink::Town, FieldLink::Hud, FieldLink::Balloons, FieldLink::Placement>;

int HandleDragonMaster(const DragonReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonChangeBall(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonHeart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonBallList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonEditName(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonGetDragonInven(const DragonReplyViews& field, ServerMessageHandler& handler,
                               PropertyTree& reply);
int HandleDragonAddDragonInven(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonSellDragonInven(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterDragonReplyHandlers(const DragonReplyViews& field);
