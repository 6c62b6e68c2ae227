#pragma once
// Reply handlers of the parts-transfer laboratory: spread/spread (first try), spread/retry and
// spread/unlock (the laboratory's cool-down ended for rubies).
class PropertyTree;
class ServerMessageHandler;

int HandleSpreadSpread(ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadRetry(ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadUnlock(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterTransferReplyHandlers();
