#pragma once
// The friend screens, the portraits, the friend replies and the friends' share of an account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterFriendsFeature(FeatureParts parts);
