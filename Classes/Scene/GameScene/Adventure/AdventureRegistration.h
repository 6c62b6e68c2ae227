#pragma once
// The adventure's screens and replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterAdventureFeature(FeatureParts parts);
