#pragma once
// The title, the patch check and the login screens, and the title's share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Startup/TitleAccountHooks.h"

// Every view of the field the start-up screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using StartupFeatureViews = JoinedFieldViews<TitleHookViews>;

void RegisterStartupFeature(FeatureParts parts, const StartupFeatureViews& field);
