#pragma once
// The login popups: the nickname popup and the switch-user alert, and the platform layer's
// share of the login reply.
#include "Scene/GameScene/FeatureParts.h"

void RegisterPlatformFeature(FeatureParts parts);
