#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// Reply handlers of the quest requests: quest/reward (10000) pays a finished quest's items, and
// quest/unlock (10001) records a quest finished with cash and plays its finish dialogue. Each
// returns 0 when the reply is handled, otherwise a status for the standard handling.
class PropertyTree;
class ServerMessageHandler;

// The views of the field the quest replies use.
using QuestReplyViews = FieldViews<FieldLink::Held, FieldLink::SubPanels, FieldLink::Balloons,
                                   FieldLink::QuestStrip, FieldLink::QuestInfo>;

int HandleQuestReward(const QuestReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleQuestUnlock(const QuestReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);

void RegisterQuestReplyHandlers(const QuestReplyViews& field);
