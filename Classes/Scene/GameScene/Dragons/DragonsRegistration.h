#pragma once
// The dragon screens, the naming screen, and the dragon and lair replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterDragonsFeature(FeatureParts parts);
