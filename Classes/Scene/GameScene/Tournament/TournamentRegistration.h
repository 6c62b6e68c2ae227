#pragma once
// The tournament's screens and replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "Scene/GameScene/Tournament/ServerMessageHandlerTournament.h"

// Every view of the field the tournament screens, replies and hooks use: the sets they name, joined; each
// is handed its own.
using TournamentFeatureViews = JoinedFieldViews<TournamentRewardViews, TournamentReplyViews>;

void RegisterTournamentFeature(FeatureParts parts, const TournamentFeatureViews& field);
