#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

int HandleInvenListEditMode(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene("Loading");
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (status == 0 && data != nullptr && own != nullptr) {
        own->LoadInventory(*data, true);
        GameStateManager::Get().inventoryLoaded = true;
    }
    // Town edit opens either way: without the list its store buttons still work from the counts known.
    SceneMainField::Get().SetEditMode(kFieldEditTown);
    return status;
}

void RegisterInventoryReplyHandlers() {
    RegisterReplyHandler(ProtocolId::InvenListEditMode, HandleInvenListEditMode);
}
