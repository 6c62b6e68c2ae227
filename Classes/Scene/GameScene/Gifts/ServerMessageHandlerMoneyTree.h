#pragma once
// Reply handlers of the money tree: hanging money (22000), the status-only reply 22001 and the
// history board's pages (22002).
class PropertyTree;
class ServerMessageHandler;

// moneytree/hang: the tree reloads from the reply, the list closes and a popup confirms.
int HandleMoneyTreeHang(ServerMessageHandler& handler, PropertyTree& reply);
// 22001: the own town's status array.
int HandleMoneyTree22001(ServerMessageHandler& handler, PropertyTree& reply);

// moneytree/history: a page of the board's rows is appended and built.
int HandleMoneyTreeHistory(ServerMessageHandler& handler, PropertyTree& reply);

void RegisterMoneyTreeReplyHandlers();
