#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Reply handlers of the item inventory's requests.
class PropertyTree;
class ServerMessageHandler;

// inven/place: the stored object the town field set down.
int HandleInvenPlace(ServerMessageHandler& handler, PropertyTree& reply);
// inven/use: the item's effect on the town, then the screens that wait for it.
int HandleInvenUse(ServerMessageHandler& handler, PropertyTree& reply);
// collection/reward: the collection book grants the completed set's reward.
int HandleCollectionReward(ServerMessageHandler& handler, PropertyTree& reply);
int HandleCollection21003(ServerMessageHandler& handler, PropertyTree& reply);
// inven/list asked by the inventory button: the stored items, then the inventory screen.
int HandleInvenList(ServerMessageHandler& handler, PropertyTree& reply);
// inven/list asked by the field's edit button: the stored items, then town edit.
int HandleInvenListEditMode(ServerMessageHandler& handler, PropertyTree& reply);
// inven/sell: the items left after the resale, then the resale's result popup.
int HandleInvenSell(ServerMessageHandler& handler, PropertyTree& reply);

// Adds the objects of a package ("package": the tree's array "DATA") or a purchase's gifts
// ("gift_object": "GIFT_OBJECT") to the own town, each {"OBJECT_KIND", "OBJECT_ID", "CNT"} CNT times,
// and returns them as "name(count)" joined by ", ". A list past its bounds, or with an element that is
// not whole, adds nothing and gives an empty text.
std::string ProcessUseItemPackageStyle(const PropertyTree& tree, std::string_view kindWord);

// Whether "D" of a use reply (inven/use, shop/buynuse) is whole: its "USE_EFFECT" carries what its
// kind reads, within bounds, or without an effect its "GIFT_OBJECT" list is whole. A reply that is
// not is refused before anything of it (money, limits, items) is applied. energyAmountShown: the
// caller names the energy pack's "UP_CNT" in its message, so the pack must carry it.
bool IsWholeUseReply(const PropertyTree& data, bool energyAmountShown);

// The name a package or gift list gives an object of the kind.
std::string PackageEntryName(int32_t kind, int32_t id);

// The most a use message holds (a 256-byte buffer with its terminator).
inline constexpr size_t kUseMessageLimit = 255;

void RegisterInventoryReplyHandlers();
