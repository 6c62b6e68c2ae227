#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// The reply handlers of the research messages: 7000 research/start, 7001 (results the server
// pushes) and 7002 research/unlock (a running research ended with cash).
class PropertyTree;
class ServerMessageHandler;

// The views of the field the research replies use.
using ResearchReplyViews = FieldViews<FieldLink::Town, FieldLink::Balloons, FieldLink::Effects,
                                      FieldLink::DragonSprites, FieldLink::Selection>;

int HandleResearchStart(const ResearchReplyViews& field, ServerMessageHandler& context, PropertyTree& reply);
int HandleResearch7001(ServerMessageHandler& context, PropertyTree& reply);
int HandleResearchUnlock(const ResearchReplyViews& field, ServerMessageHandler& context, PropertyTree& reply);

void RegisterResearchReplyHandlers(const ResearchReplyViews& field);
