#pragma once
// Reply handlers of the town field's requests (3001 to 3011): sale, tile-group unlock, production
// finished for cash, harvest batch, move and edit batches, upgrade. Each returns 0 when the reply is
// handled (also when it showed its own popup for a status it knows), otherwise the server status
// for the dispatcher's standard handling.
class PropertyTree;
class ServerMessageHandler;

int HandleField3001(ServerMessageHandler& handler, PropertyTree& reply);
int HandleShopSell(ServerMessageHandler& handler, PropertyTree& reply);
int HandleField3003(ServerMessageHandler& handler, PropertyTree& reply);
int HandleField3004(ServerMessageHandler& handler, PropertyTree& reply);
int HandleTileGroupUnlock(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldHarvestUnlock(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldHarvestBatch(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldMoveBatch(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldEditBatch(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldEditBatch2(ServerMessageHandler& handler, PropertyTree& reply);
int HandleFieldUpgrade(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterFieldReplyHandlers();
