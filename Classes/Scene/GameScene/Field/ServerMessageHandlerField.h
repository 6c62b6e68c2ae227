#pragma once
// Reply handlers of the town field's requests (3001 to 3011): sale, tile-group unlock, production
// finished for cash, harvest batch, move and edit batches, upgrade. Each returns 0 when the reply is
// handled (also when it showed its own popup for a status it knows), otherwise the server status
// for the dispatcher's standard handling. Those that reach the field find it through the lookups
// the registration hands them.
#include "Scene/GameScene/Field/FieldFinder.h"

class PropertyTree;
class ServerMessageHandler;

int HandleField3001(ServerMessageHandler& handler, PropertyTree& reply);
int HandleShopSell(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleField3003(ServerMessageHandler& handler, PropertyTree& reply);
int HandleField3004(ServerMessageHandler& handler, PropertyTree& reply);
int HandleTileGroupUnlock(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldHarvestUnlock(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldHarvestBatch(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldMoveBatch(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldEditBatch(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldEditBatch2(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldUpgrade(const FieldFinder& find, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterFieldReplyHandlers(const FieldFinder& find);
