#pragma once
// The inventory and its replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the bag's screens, replies and hooks use; each is handed the
// smaller set it names.
using InventoryFeatureViews =
    FieldViews<FieldLink::Town, FieldLink::Readouts, FieldLink::Menus, FieldLink::Hud, FieldLink::Balloons,
               FieldLink::Placement, FieldLink::Effects>;

void RegisterInventoryFeature(FeatureParts parts, const InventoryFeatureViews& field);
