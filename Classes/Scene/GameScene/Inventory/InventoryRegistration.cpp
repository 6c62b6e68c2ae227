/*
 * Registers the inventory's scenes and reply handlers together, or neither without screens.
 */
#include "Scene/GameScene/Inventory/InventoryRegistration.h"

void RegisterInventoryFeature(FeatureParts parts, const InventoryFeatureViews& field) {
    if (!parts.screens) return;
    SceneInventory::Register(field);
    RegisterInventoryReplyHandlers(field);
}
