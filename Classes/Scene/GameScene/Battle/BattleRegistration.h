#pragma once
// The mission battle's screens and replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the battle screens, replies and hooks use; each is handed the
// smaller set it names.
using BattleFeatureViews =
    FieldViews<FieldLink::Medal, FieldLink::DragonMenu, FieldLink::Events, FieldLink::Selection>;

void RegisterBattleFeature(FeatureParts parts, const BattleFeatureViews& field);
