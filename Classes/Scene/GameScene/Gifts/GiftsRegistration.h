#pragma once
// The gift box, the money tree, the ruby gifts and the message wall, their replies and the gift
// box's share of an account.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the gift screens, replies and hooks use; each is handed the
// smaller set it names.
using GiftsFeatureViews = FieldViews<FieldLink::Town, FieldLink::Readouts, FieldLink::Balloons>;

void RegisterGiftsFeature(FeatureParts parts, const GiftsFeatureViews& field);
