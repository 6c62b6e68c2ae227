#pragma once
// The mating screens and replies.
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerHatchery.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the breeding screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using BreedingFeatureViews = JoinedFieldViews<MatingResultViews, MatingReplyViews, HatcheryReplyViews>;

void RegisterBreedingFeature(FeatureParts parts, const BreedingFeatureViews& field);
