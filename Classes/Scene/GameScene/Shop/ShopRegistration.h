#pragma once
// The shop and the reward popups, the shop's replies and its share of an account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterShopFeature(FeatureParts parts);
