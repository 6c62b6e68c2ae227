#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"

#include <cstdio>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr int32_t kMaxPackageEntries = 256;
constexpr int32_t kMaxPackageCount = 9999;
constexpr int32_t kNpcKind = 2;
}  // namespace

std::string ProcessUseItemPackageStyle(const PropertyTree& tree, std::string_view kindWord) {
    const char* key = kindWord == "package" ? "DATA" : kindWord == "gift_object" ? "GIFT_OBJECT" : nullptr;
    if (key == nullptr) {
        std::printf("Error %s - %d\n", "ProcessUseItemPackageStyle", 350);
        return {};
    }
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t size = tree.GetArraySize(key);
    if (own == nullptr || size > kMaxPackageEntries) return {};
    const DataManager* data = GetDataManager();
    std::string names;
    for (int32_t i = 0; i < size; ++i) {
        const PropertyTree* entry = tree.GetObject(key, i);
        if (entry == nullptr) continue;
        const int32_t kind = entry->GetInt("OBJECT_KIND");
        const int32_t id = entry->GetInt("OBJECT_ID");
        const int32_t count = entry->GetInt("CNT");
        if (count < 0 || count > kMaxPackageCount) continue;
        if (kind == kNpcKind) {
            for (int32_t n = 0; n < count; ++n) own->AddInventoryItemData(id, kNpcKind, 1);
        } else if (kind == 1 || kind == 3 || kind == 4 || kind == 6) {
            own->ApplyRewardByKind(kind, id, count, -1);
        }
        if (!names.empty()) names += ", ";
        names += (data ? data->GetObjectName(kind, id) : std::string()) + "(" + std::to_string(count) + ")";
    }
    return names;
}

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
