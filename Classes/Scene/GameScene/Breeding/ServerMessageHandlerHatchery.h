#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the hatchery's lair requests: its lair list pages, dropping an egg, hatching one
// at once and the expansion. They read and write the hatchery screen's pages, so they live with it.
class PropertyTree;
class ServerMessageHandler;

// The views of the field the hatchery replies use.
using HatcheryReplyViews = FieldViews<FieldLink::HelpPanels>;

int HandleLairList(ServerMessageHandler& handler, PropertyTree& reply);  // lair/list
int HandleLairDrop(const HatcheryReplyViews& field, ServerMessageHandler& handler,
                   PropertyTree& reply);  // lair/drop
int HandleLairUnlock(ServerMessageHandler& handler,
                     PropertyTree& reply);  // lair/unlock
int HandleLairUpgrade(ServerMessageHandler& handler,
                      PropertyTree& reply);  // lair/upgrade

void RegisterHatcheryReplyHandlers(const HatcheryReplyViews& field);
