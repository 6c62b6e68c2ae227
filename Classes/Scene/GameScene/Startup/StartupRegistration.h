#pragma once
// The title, the patch check and the login screens, and the title's share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the start-up screens, replies and hooks use; each is handed the
// smaller set it names.
using StartupFeatureViews = FieldViews<FieldLink::StartFlags>;

void RegisterStartupFeature(FeatureParts parts, const StartupFeatureViews& field);
