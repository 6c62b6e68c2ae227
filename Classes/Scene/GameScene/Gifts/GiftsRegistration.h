#pragma once
// The gift box, the money tree, the ruby gifts and the message wall, their replies and the gift
// box's share of an account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterGiftsFeature(FeatureParts parts);
