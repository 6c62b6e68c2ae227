#include "Scene/GameScene/Shop/ShopRegistration.h"

#include "Scene/GameScene/Shop/RewardScenes.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "Scene/GameScene/Shop/ShopAccountHooks.h"

void RegisterShopFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterShopAccountHooks();
    if (!parts.screens) return;
    SceneShopCatalog::Register();
    RegisterRewardScenes();
    RegisterShopReplyHandlers();
}
