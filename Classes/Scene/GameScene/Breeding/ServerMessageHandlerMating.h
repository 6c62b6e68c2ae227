#pragma once
// The replies of the mating requests: mating/request (8000) starts both dragons' cool-downs, counts
// the new eggs and shows the egg popup, or shows the server's refusal; mating/unlock (8003) ends
// both cool-downs. Registering them also registers the egg popup's kind "MatingCompletePopup".
#include <cstdint>

#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the mating replies use.
using MatingReplyViews = FieldViews<FieldLink::Readouts, FieldLink::Balloons>;

// More eggs than this from one mating is a damaged reply.
inline constexpr int32_t kMaxEggsPerMating = 16;

int HandleMatingRequest(const MatingReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply);
int HandleMatingUnlock(ServerMessageHandler& handler, PropertyTree& reply);
void RegisterMatingReplyHandlers(const MatingReplyViews& field);
