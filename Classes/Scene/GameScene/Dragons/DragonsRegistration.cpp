#include "Scene/GameScene/Dragons/DragonsRegistration.h"

#include "Scene/GameScene/Common/DragonScreenOrders.h"
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "UI/SceneManager.h"

namespace {
// The shop opens the naming screen through these orders (it sits below the dragons' folder).
void TakeDragonNamingOrders() {
    DragonScreenOrders& orders = DragonScreenOrders::Get();
    orders.nameShopDragon = [](int32_t shopId) {
        SceneDragonNewName::Get().SetShopDragonMode(shopId);
        SceneManager::Get().OpenScene(SceneDragonNewName::kSceneName);
    };
    orders.renameWithItem = [](int32_t itemOrShopId, int32_t dragonNo) {
        SceneDragonNewName::Get().SetRenameItemMode(itemOrShopId, dragonNo);
        SceneManager::Get().OpenScene(SceneDragonNewName::kSceneName);
    };
}
}  // namespace

void RegisterDragonsFeature(FeatureParts parts) {
    // Taken with the account hooks, which the test programs install too: they open these screens.
    if (parts.accountHooks) TakeDragonNamingOrders();
    if (!parts.screens) return;
    RegisterDragonScenes();
    SceneDragonNewName::Register();
    RegisterLairReplyHandlers();
    RegisterDragonReplyHandlers();
}
