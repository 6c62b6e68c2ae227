#pragma once
// The tournament's screens and replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the tournament screens, replies and hooks use; each is handed the
// smaller set it names.
using TournamentFeatureViews = FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Balloons>;

void RegisterTournamentFeature(FeatureParts parts, const TournamentFeatureViews& field);
