#include "Scene/GameScene/Museum/ScenePartsTransfer.h"

#include "State/GameStateManager.h"
#include "State/TownObject.h"

ScenePartsTransfer& ScenePartsTransfer::Get() {
    static ScenePartsTransfer instance;
    return instance;
}

void ScenePartsTransfer::RebuildDragonList() {
    dragonNos.clear();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    for (auto it = own->dragons.rbegin(); it != own->dragons.rend(); ++it) {
        if (it->second) dragonNos.push_back(it->first);
    }
}

void ScenePartsTransfer::OnTownDragonRemoved() {
    if (!openedBefore) return;
    RebuildDragonList();
    const int32_t previous = baseCursor;
    baseCursor = previous < 1 ? static_cast<int32_t>(dragonNos.size()) - 1 : previous - 1;
}

void ScenePartsTransfer::OnTownDragonAdded() {
    if (!openedBefore) return;
    RebuildDragonList();
    const int32_t next = baseCursor + 1;
    baseCursor = next >= static_cast<int32_t>(dragonNos.size()) ? 0 : next;
}
