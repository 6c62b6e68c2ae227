/*
 * Forwards each order to the function a feature stored in the one shared instance. The entries
 * start empty, so the feature must register before a screen gives the order.
 */
#include "Scene/GameScene/Common/DragonScreenOrders.h"

#include "App/Log.h"

DragonScreenOrders& DragonScreenOrders::Get() {
    static DragonScreenOrders orders;
    return orders;
}

void DragonScreenOrders::NameShopDragon(int32_t shopId) const {
    // Calling an empty std::function would throw, so the entry is tested first.
    if (!nameShopDragon) return LogPrintf("Error : no naming screen for shop row %d\n", shopId);
    nameShopDragon(shopId);
}

void DragonScreenOrders::RenameWithItem(int32_t itemOrShopId, int32_t dragonNo) const {
    if (!renameWithItem) return LogPrintf("Error : no naming screen for dragon %d\n", dragonNo);
    renameWithItem(itemOrShopId, dragonNo);
}

void DragonScreenOrders::AskMatingPartner(int32_t dragonNo) const {
    if (!askMatingPartner) return LogPrintf("Error : no mating request for dragon %d\n", dragonNo);
    askMatingPartner(dragonNo);
}
