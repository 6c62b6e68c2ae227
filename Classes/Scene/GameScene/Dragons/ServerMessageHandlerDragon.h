#pragma once
// Reply handlers of the dragon requests: the master dragon, ball changes, feeding, the dragon-ball
// list, the rename, and the dragon inventory (placing a stored dragon, one more slot, retiring).
#include <cstdint>

#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the dragon replies call themselves, and with them the views of what they
// hand the field to (a placed dragon's record): the compiler holds that the set lists no other.
using DragonReplyCalls = FieldViews<FieldLink::Hud, FieldLink::Balloons, FieldLink::Placement>;
using DragonReplyViews = JoinedFieldViews<DragonReplyCalls, PlacedDragonViews>;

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
