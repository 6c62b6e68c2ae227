#pragma once
// Reply handlers of the money tree: hanging money (22000) and the status-only reply 22001.
class PropertyTree;
class ServerMessageHandler;

// moneytree/hang: the tree reloads from the reply, the list closes and a popup confirms.
int HandleMoneyTreeHang(ServerMessageHandler& handler, PropertyTree& reply);
// 22001: the own town's status array.
int HandleMoneyTree22001(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterMoneyTreeReplyHandlers();
