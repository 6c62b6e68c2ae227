#pragma once
// Reply handlers of the hatchery's lair requests: its lair list pages, dropping an egg, hatching one
// at once and the expansion. They read and write the hatchery screen's pages, so they live with it.
class PropertyTree;
struct FieldLinks;
class ServerMessageHandler;

int HandleLairList(ServerMessageHandler& handler, PropertyTree& reply);                           // lair/list
int HandleLairDrop(const FieldLinks& field, ServerMessageHandler& handler, PropertyTree& reply);  // lair/drop
int HandleLairUnlock(const FieldLinks& field, ServerMessageHandler& handler,
                     PropertyTree& reply);  // lair/unlock
int HandleLairUpgrade(const FieldLinks& field, ServerMessageHandler& handler,
                      PropertyTree& reply);  // lair/upgrade

void RegisterHatcheryReplyHandlers(const FieldLinks& field);
