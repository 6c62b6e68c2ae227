#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the developer requests (40000 to 40004). They are registered only while the
// developer switch is on, so no reply can reach them in an ordinary run.
class PropertyTree;
class ServerMessageHandler;

// The views of the field the developer replies use.
using DevReplyViews = FieldViews<FieldLink::Balloons>;

int HandleDevQuestReset(const DevReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleDev40001(ServerMessageHandler& handler, PropertyTree& reply);
// Removes the own account's settings file and leaves the process through the exit hook.
int HandleDevTownReset(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDev40003(ServerMessageHandler& handler, PropertyTree& reply);
int HandleDevCheat(ServerMessageHandler& handler, PropertyTree& reply);

// Registers the five handlers when the developer switch is on (true), and empties them when it is off.
bool RegisterDevReplyHandlers(const DevReplyViews& field);
