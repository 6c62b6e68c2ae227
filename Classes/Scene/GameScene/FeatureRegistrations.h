#pragma once
// Every feature folder's registration, in one ordered list: the folder's screens, reply handlers
// and account hooks. The game's start-up installs all of it; test programs and the fuzzer the account
// hooks alone. A folder's login reply parts take their places in the login reply table; its account
// forgetters run in the order of this list.
#include <span>

#include "Scene/GameScene/FeatureParts.h"

struct FeatureRegistration {
    const char* folder;
    void (*registerFeature)(FeatureParts parts);
};

// The folders, in registration order.
std::span<const FeatureRegistration> FeatureRegistrationList();

void RegisterFeatures(FeatureParts parts = {});
