#pragma once
// Reply handlers of the dragon requests: the master dragon, ball changes, feeding, the dragon-ball
// list, the rename, and the dragon inventory (placing a stored dragon, one more slot, retiring).
#include <cstdint>
#include <memory>

class FieldObjectData;
class PropertyTree;
class ServerMessageHandler;

int HandleDragonMaster(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonChangeBall(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonHeart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonBallList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonEditName(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonGetDragonInven(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonAddDragonInven(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonSellDragonInven(ServerMessageHandler& handler, PropertyTree& reply);

// The field object of a dragon the town field has just placed: read from the reply's FOBJECT_INFO,
// then given the dragon class, the dragon, the pending placement's cell and facing, and the game
// clock now. Null when the row carries no server object number.
std::unique_ptr<FieldObjectData> MakePlacedDragonObject(const PropertyTree& info, int32_t dragonNo);

void RegisterDragonReplyHandlers();
