#pragma once
// The options screen and the developer screens and requests.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the options screens, replies and hooks use; each is handed the
// smaller set it names.
using OptionFeatureViews = FieldViews<FieldLink::Menus, FieldLink::Balloons, FieldLink::Answers>;

void RegisterOptionFeature(FeatureParts parts, const OptionFeatureViews& field);
