/*
 * Applies the server's money tree replies to the towns' state and to the scenes that show them.
 * Each handler gets its status from StatusOrDamaged and hands back anything but 0 at once, so a
 * failed reply changes nothing here. On success it reads the "D" object and applies what it holds,
 * and the registration at the end ties each handler to its protocol id.
 */
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"

#include <cstdint>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerStatus.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace money_tree_replies {
void ApplyOwnStatus(const PropertyTree& data) {
    // Without an own town the status array is dropped and the calling handler carries on.
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->ApplyStatusArray(data);
}
}  // namespace money_tree_replies

int HandleMoneyTreeHang(ServerMessageHandler&, PropertyTree& reply) {
    using namespace money_tree_replies;
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    // Success without "D" only lifts the overlay: the list stays open and no notice appears.
    if (data == nullptr) {
        Net::CloseScene("Loading");
        return 0;
    }
    const PropertyTree* info = data->GetObject("FOBJECT_INFO");
    TownObject* shown = GameStateManager::Get().GetCurrentTown();
    // "NO" picks the object in the town on show, whereas the status array below goes to the own
    // town.
    FieldObjectData* tree =
        info != nullptr && shown != nullptr ? shown->GetFieldObjectData(info->GetInt("NO")) : nullptr;
    // A failed load is only logged: status, closing and notice still follow.
    if (tree != nullptr && !tree->Load(*info))
        LogPrintf("Error : the money tree's row lies off the town's grid\n");
    ApplyOwnStatus(*data);
    Net::CloseScene(SceneMoneyTreeList::kName);
    Net::CloseScene("Loading");
    Net::ShowBox(OkNotice(GetText("ServerMessageHandlerMoneyTree", 0)));
    return 0;
}

int HandleMoneyTree22001(ServerMessageHandler&, PropertyTree& reply) {
    using namespace money_tree_replies;
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    if (const PropertyTree* data = reply.GetObject("D")) ApplyOwnStatus(*data);
    return 0;
}

int HandleMoneyTreeHistory(ServerMessageHandler&, PropertyTree& reply) {
    using namespace money_tree_replies;
    const int32_t status = StatusOrDamaged(reply);
    if (status != 0) return status;
    SceneMoneyTreeBoard& board = SceneMoneyTreeBoard::Get();
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) {
        // Nothing to build: the board lets go of the overlay and may ask again.
        board.isRequesting = false;
        Net::CloseScene("Loading");
        return 0;
    }
    // Units are built only from a page that was appended; a rejected one is answered as a damaged
    // reply.
    if (!board.AppendPage(*data)) return static_cast<int32_t>(ServerStatus::DamagedReply);
    board.BuildEntryUnits();
    Net::CloseScene("Loading");
    return 0;
}

void RegisterMoneyTreeReplyHandlers() {
    using namespace ProtocolId;
    RegisterReplyHandler(MoneyTreeHang, HandleMoneyTreeHang);
    RegisterReplyHandler(MoneyTree22001, HandleMoneyTree22001);
    RegisterReplyHandler(MoneyTreeHistory, HandleMoneyTreeHistory);
}
