#pragma once
// The tournament's screens and replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterTournamentFeature(FeatureParts parts);
