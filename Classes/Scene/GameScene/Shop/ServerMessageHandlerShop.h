#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"
// Reply handlers of the shop's requests: buy and place a building (5002), buy and place a dragon
// with its lair (5003), buy and use an item (5004), and the limited rows' purchase records (5005).
// Each returns 0 when the reply is handled (also when it showed its own popup for a status it
// knows), otherwise the server status for the dispatcher's standard handling.
class PropertyTree;
class ServerMessageHandler;

// The views of the field the shop replies call themselves, and with them the views of a box's rewards
// they hand the field to: the compiler holds that the set lists no other.
using ShopReplyCalls = FieldViews<FieldLink::Hud, FieldLink::Placement>;
using ShopReplyViews = JoinedFieldViews<ShopReplyCalls, TreasureBoxViews>;

int HandleShopBuyNPlace(const ShopReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleShopBuyNPlaceDragon(const ShopReplyViews& field, ServerMessageHandler& handler,
                              PropertyTree& reply);
int HandleShopBuyNUse(const ShopReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleShopLimitList(ServerMessageHandler& handler, PropertyTree& reply);

// Registers the handlers and the shop's per-account and billing hooks.
void RegisterShopReplyHandlers(const ShopReplyViews& field);
