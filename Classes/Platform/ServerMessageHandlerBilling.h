#pragma once
// Reply handlers of the billing requests. Each returns 0 in every case: the handlers show their own
// popups, so the dispatcher's standard status handling never runs for these ids.
class PropertyTree;
class ServerMessageHandler;

// 16000 billing/order.
int HandleBillingOrder(ServerMessageHandler& handler, PropertyTree& reply);
// 16001 billing/present.
int HandleBillingPresent(ServerMessageHandler& handler, PropertyTree& reply);
// 16002 billing/event_order.
int HandleBillingEventOrder(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterBillingReplyHandlers();
