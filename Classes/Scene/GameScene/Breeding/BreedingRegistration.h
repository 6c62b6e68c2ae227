#pragma once
// The mating screens and replies.
#include "Scene/GameScene/FeatureParts.h"

void RegisterBreedingFeature(FeatureParts parts);
