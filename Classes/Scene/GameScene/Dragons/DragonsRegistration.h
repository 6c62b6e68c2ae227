#pragma once
// The dragon screens, the naming screen, and the dragon and lair replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the dragon screens, replies and hooks use; each is handed the
// smaller set it names.
using DragonsFeatureViews = FieldViews<FieldLink::Town, FieldLink::Readouts, FieldLink::Hud,
                                       FieldLink::Balloons, FieldLink::Placement>;

void RegisterDragonsFeature(FeatureParts parts, const DragonsFeatureViews& field);
