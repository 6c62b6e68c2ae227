#pragma once
// Reply handlers of the tournament requests: tournament/start (23000) stores the entry and takes the
// dragon off the field; tournament/finish (23001) pays the rewards, brings the dragon back, stores
// the next tournament and opens the reward popup. Each returns 0 when the reply is handled,
// otherwise a status for the standard handling.
#include <cstdint>
#include <vector>

#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class ServerMessageHandler;

// The views of the field the tournament replies use.
using TournamentReplyViews = FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Balloons>;

struct TournamentReward {
    int32_t kind = -1;
    int32_t id = -1;
    int32_t count = -1;
};

// A finish pays a handful of entries: longer lists are damaged replies.
inline constexpr int32_t kMaxTournamentRewards = 100;

// The REWARDS array of the finish data (entries that are no objects skipped), in array order;
// false past the bound.
bool ReadTournamentRewards(const PropertyTree& data, std::vector<TournamentReward>& out);
// The REWARD objects of E.TREASURE, in array order; no "E" or no TREASURE reads as none; false past
// the bound.
bool ReadTournamentTreasures(const PropertyTree& reply, std::vector<TournamentReward>& out);

int HandleTournamentStart(const TournamentReplyViews& field, ServerMessageHandler& handler,
                          PropertyTree& reply);
int HandleTournamentFinish(const TournamentReplyViews& field, ServerMessageHandler& handler,
                           PropertyTree& reply);

void RegisterTournamentReplyHandlers(const TournamentReplyViews& field);
