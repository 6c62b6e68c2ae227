#pragma once
// The dragon screens, the naming screen, and the dragon and lair replies.
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"

// Every view of the field the dragon screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using DragonsFeatureViews =
    JoinedFieldViews<DragonListViews, DragonNewNameViews, LairReplyViews, DragonReplyViews>;

void RegisterDragonsFeature(FeatureParts parts, const DragonsFeatureViews& field);
