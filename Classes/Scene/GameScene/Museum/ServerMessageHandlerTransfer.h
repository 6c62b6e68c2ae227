#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the parts-transfer laboratory: spread/spread (first try), spread/retry and
// spread/unlock (the laboratory's cool-down ended for rubies).
class PropertyTree;
class ServerMessageHandler;

// The views of the field the transfer replies use.
using TransferReplyViews = FieldViews<FieldLink::Town, FieldLink::Menus, FieldLink::Hud, FieldLink::Balloons>;

int HandleSpreadSpread(const TransferReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadRetry(const TransferReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleSpreadUnlock(const TransferReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterTransferReplyHandlers(const TransferReplyViews& field);
