#pragma once
// Reply handlers of the item inventory's requests.
class PropertyTree;
class ServerMessageHandler;

// inven/list asked by the town field's edit button: the stored items, then town edit.
int HandleInvenListEditMode(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterInventoryReplyHandlers();
