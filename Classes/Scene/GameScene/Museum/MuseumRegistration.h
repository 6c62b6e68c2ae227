#pragma once
// The museum, the parts transfer and their replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterMuseumFeature(FeatureParts parts);
