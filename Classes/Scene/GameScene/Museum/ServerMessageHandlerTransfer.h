#pragma once
// Reply handlers of the parts-transfer laboratory: spread/spread (first try), spread/retry and
// spread/unlock (the laboratory's cool-down ended for rubies).
class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleSpreadSpread(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadRetry(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadUnlock(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterTransferReplyHandlers(const FieldLinks& field);
