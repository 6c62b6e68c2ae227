#pragma once
// The shop and the reward popups, the shop's replies and its share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the shop screens, replies and hooks use; each is handed the
// smaller set it names.
using ShopFeatureViews =
    FieldViews<FieldLink::Hud, FieldLink::Balloons, FieldLink::Placement, FieldLink::StartFlags>;

void RegisterShopFeature(FeatureParts parts, const ShopFeatureViews& field);
