#pragma once
// The inventory and its replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterInventoryFeature(FeatureParts parts);
