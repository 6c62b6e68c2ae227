#pragma once
// The mission battle's screens and replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterBattleFeature(FeatureParts parts);
