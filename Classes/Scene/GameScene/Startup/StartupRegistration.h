#pragma once
// The title, the patch check and the login screens, and the title's share of an account.
#include "Scene/GameScene/FeatureParts.h"

void RegisterStartupFeature(FeatureParts parts);
