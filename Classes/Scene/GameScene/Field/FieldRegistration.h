#pragma once
// The town field: its scene, its object icons in item boxes, the drop of a share's rewards, its
// replies and its share of an account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterFieldFeature(FeatureParts parts);
