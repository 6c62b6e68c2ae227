#pragma once
// The museum, the parts transfer and their replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the museum screens, replies and hooks use; each is handed the
// smaller set it names.
using MuseumFeatureViews =
    FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Readouts, FieldLink::Menus, FieldLink::Hud,
               FieldLink::Balloons, FieldLink::Events, FieldLink::DragonSprites>;

void RegisterMuseumFeature(FeatureParts parts, const MuseumFeatureViews& field);
