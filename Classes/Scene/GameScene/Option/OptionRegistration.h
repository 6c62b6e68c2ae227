#pragma once
// The options screen and the developer screens and requests.
#include "Scene/GameScene/FeatureParts.h"

void RegisterOptionFeature(FeatureParts parts);
