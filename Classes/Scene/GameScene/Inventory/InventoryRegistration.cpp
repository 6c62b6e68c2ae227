#include "Scene/GameScene/Inventory/InventoryRegistration.h"

#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

void RegisterInventoryFeature(FeatureParts parts) {
    if (!parts.screens) return;
    SceneInventory::Register(*parts.field);
    RegisterInventoryReplyHandlers(*parts.field);
}
