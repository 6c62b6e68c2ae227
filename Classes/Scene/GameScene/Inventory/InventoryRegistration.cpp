#include "Scene/GameScene/Inventory/InventoryRegistration.h"

#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

void RegisterInventoryFeature(FeatureParts parts, const InventoryFeatureViews& field) {
    if (!parts.screens) return;
    SceneInventory::Register(field);
    RegisterInventoryReplyHandlers(field);
}
