#pragma once
// The inventory grid's cell of an item as the screen names it: "pnl_item_" and the item's first
// index in the own town's id list; "" when the town holds no such item.
#include <algorithm>
#include <cstdint>
#include <string>

#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

inline std::string InventoryCellName(int32_t itemId) {
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return {};
    const auto found = std::find(town->itemIdList.begin(), town->itemIdList.end(), itemId);
    if (found == town->itemIdList.end()) return {};
    return SceneInventory::kItemPrefix + std::to_string(found - town->itemIdList.begin());
}
