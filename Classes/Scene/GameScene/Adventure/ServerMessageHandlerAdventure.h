#pragma once
// Reply handlers of adventure/start (20000) and adventure/finish (20001): the replies carry only
// their status. The finish also ends the island scene's wait: "Loading" closes and the town field
// comes back.
class PropertyTree;
class ServerMessageHandler;

int HandleAdventureStart(ServerMessageHandler& handler, PropertyTree& reply);
int HandleAdventureFinish(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterAdventureReplyHandlers();
