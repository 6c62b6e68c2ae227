#pragma once
#include <string>
#include <string_view>

// Reply handlers of the item inventory's requests.
class PropertyTree;
class ServerMessageHandler;

// inven/list asked by the town field's edit button: the stored items, then town edit.
int HandleInvenListEditMode(ServerMessageHandler& handler, PropertyTree& reply);

// Adds the objects of a package ("package": the tree's array "DATA") or a purchase's gifts
// ("gift_object": "GIFT_OBJECT") to the own town, each {"OBJECT_KIND", "OBJECT_ID", "CNT"} CNT times,
// and returns them as "name(count)" joined by ", ". Counts and lists past their bounds are refused.
std::string ProcessUseItemPackageStyle(const PropertyTree& tree, std::string_view kindWord);

void RegisterInventoryReplyHandlers();
