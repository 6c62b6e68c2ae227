#pragma once
// Reply handlers of the dragon requests: the master dragon, ball changes, feeding, the dragon-ball
// list, the rename, and the dragon inventory (placing a stored dragon, one more slot, retiring).
#include <cstdint>

class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleDragonMaster(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonChangeBall(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonHeart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonBallList(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonEditName(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonGetDragonInven(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonAddDragonInven(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleDragonSellDragonInven(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterDragonReplyHandlers(const FieldLinks& field);
