#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"

// Reply handlers of the item inventory's requests.
class PropertyTree;
class ServerMessageHandler;

// The views of the field the bag's replies call themselves, and with them the views of what they hand
// the field to (a box's rewards, the collection book's reward): the compiler holds that the set
// lists no other.
using InventoryReplyCalls =
    FieldViews<FieldLink::Town, FieldLink::Hud, FieldLink::Placement, FieldLink::Effects>;
using InventoryReplyViews = JoinedFieldViews<InventoryReplyCalls, TreasureBoxViews, CollectionViews>;

// inven/place: the stored object the town field set down.
int HandleInvenPlace(const InventoryReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
// inven/use: the item's effect on the town, then the screens that wait for it.
int HandleInvenUse(const InventoryReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
// collection/reward: the collection book grants the completed set's reward.
int HandleCollectionReward(const InventoryReplyViews& field, ServerMessageHandler& handler,
                           PropertyTree& reply);
int HandleCollection21003(const InventoryReplyViews& field, ServerMessageHandler& handler,
                          PropertyTree& reply);
// inven/list asked by the inventory button: the stored items, then the inventory screen.
int HandleInvenList(ServerMessageHandler& handler, PropertyTree& reply);
// inven/list asked by the field's edit button: the stored items, then town edit.
int HandleInvenListEditMode(const InventoryReplyViews& field, ServerMessageHandler& handler,
                            PropertyTree& reply);
// inven/sell: the items left after the resale, then the resale's result popup.
int HandleInvenSell(const InventoryReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);

// The most a use message holds (a 256-byte buffer with its terminator).
inline constexpr size_t kUseMessageLimit = 255;

void RegisterInventoryReplyHandlers(const InventoryReplyViews& field);
