#pragma once
// The inventory and its replies.
#include "Scene/GameScene/FeatureParts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

// Every view of the field the bag's screens, replies and hooks use: the sets they name, joined; each is
// handed its own.
using InventoryFeatureViews = JoinedFieldViews<InventoryViews, InventoryReplyViews>;

void RegisterInventoryFeature(FeatureParts parts, const InventoryFeatureViews& field);
