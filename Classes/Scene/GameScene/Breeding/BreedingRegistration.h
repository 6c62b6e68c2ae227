#pragma once
// The mating screens and replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the breeding screens, replies and hooks use; each is handed the
// smaller set it names.
using BreedingFeatureViews =
    FieldViews<FieldLink::Held, FieldLink::Readouts, FieldLink::HelpPanels, FieldLink::Balloons>;

void RegisterBreedingFeature(FeatureParts parts, const BreedingFeatureViews& field);
