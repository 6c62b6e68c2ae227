#include "Scene/GameScene/Breeding/SceneMatingResult.h"

#include "Network/NetworkServices.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

void SceneMatingResult::RefreshLairList() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || own->lairs.empty()) return;
    pageList = own->lairNoList;
    ShowLairPage();
    updateFlag = true;
    Net::CloseScene("Loading");
}

int32_t SceneMatingResult::GetCurrentLairNo() const {
    // The index follows the lair total of the replies, so it is checked against the pages held.
    if (pageIndex < 0 || static_cast<size_t>(pageIndex) >= pageList.size()) return -1;
    const int32_t lairNo = pageList[static_cast<size_t>(pageIndex)];
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr && own->lairs.count(lairNo) > 0 ? lairNo : -1;
}

void SceneMatingResult::ShowLairPage() { pageShown = true; }
