#include "Scene/GameScene/Museum/ServerMessageHandlerTransfer.h"

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace transfer_replies {
constexpr const char* kLoading = "Loading";

void RefreshMuseumIndicator(const TransferReplyViews& field) {
    if (field.town().IsShown()) field.hud().RefreshMuseumIndicator();
}

// The base dragon after the transfer; a dragon the town does not hold means the client has lost
// step with the server, so the player is asked to log in again (the rest still applies).
void ReloadBaseDragon(const PropertyTree& data, int messageText) {
    const PropertyTree* row = data.GetObject("DRAGON_INFO");
    if (row == nullptr) return;
    TownObject* own = GameStateManager::Get().GetMyTown();
    DragonData* dragon = own != nullptr ? own->GetDragonData(row->GetInt("NO")) : nullptr;
    if (dragon == nullptr) {
        SceneManager::Get().ShowBox(
            {.layout = "TransferPopup",
             .message = ::GetText("ServerMessageHandlerTransfer", messageText),
             .buttons = {{.text = ::GetText("ServerMessageHandlerTransfer", messageText + 1),
                          .target = "Title",
                          .command = "SessionExpireRelogin"}}});
        return;
    }
    dragon->Load(*row);
}

void ApplyCooldown(const TransferReplyViews& field, const PropertyTree& data) {
    if (!data.HasKey("SPREAD_LAB_COOLTIME")) return;
    const int32_t labNo = ScenePartsTransfer::Get().labObjectNo;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (FieldObjectData* lab = own != nullptr ? own->GetFieldObjectData(labNo) : nullptr)
        lab->labCooldownEndSec = FieldObjectData::LabCooldownFrom(data.GetDouble("SPREAD_LAB_COOLTIME"));
    RanchOnTileObjectInstance* standing = field.town().Objects().FindObjectByRecordNo(labNo);
    if (standing != nullptr && standing->HasChildElement("TransferBalloon"))
        standing->RemoveChildElement("TransferBalloon");
}

void ApplyStatus(const PropertyTree& data) {
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->ApplyStatusArray(data);
}

// The consumed resource dragon leaves with its home: the first field object, by number, that
// holds it.
void RemoveConsumedDragon(const TransferReplyViews& field) {
    const int32_t dragonNo = ScenePartsTransfer::Get().resourceDragonNo;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || dragonNo < 0) return;
    for (const auto& [number, record] : own->fieldObjects) {
        if (record && record->dragonNo == dragonNo) {
            field.town().RemoveSoldObject(true, number);
            return;
        }
    }
}

// A master used up as the resource hands its title on; the server names the heir. A number that
// names no dragon the town still holds is ignored (the title stays as the client has it) and logged.
void PassOnMaster(const TransferReplyViews& field, const PropertyTree& data) {
    if (!data.HasKey("NEW_MASTER_DRAGON_NO")) return;
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t heir = data.GetInt("NEW_MASTER_DRAGON_NO");
    if (own == nullptr || !own->SetMasterDragon(heir)) {
        LogPrintf("[[SpreadSpread]] new master dragon %d is not a dragon of the town; ignored\n", heir);
        return;
    }
    // An open dragon menu shows the old title; it is built anew when the player taps again.
    if (field.town().IsShown()) field.balloons().CloseDragonMenu();
}

void ReportRubies(const PropertyTree& data, const char* item) {
    if (!data.HasKey("COST_CASH")) return;
    const int32_t cash = data.GetInt("COST_CASH");
    if (cash >= 1) TrackVirtualPurchase(item, 1, cash);
}

// A failure closes both transfer screens before the dispatcher's status popups.
int Failed(int32_t status) {
    ScenePartsTransfer::Get().OnPopupResult("CloseAll");
    Net::CloseScene(kLoading);
    return status;
}

// A success that tells no outcome: the confirmation would wait at its arrival for ever, so the
// screens close; the field already shows what the reply applied.
void EndWithoutOutcome() { ScenePartsTransfer::Get().OnPopupResult("CloseAll"); }
}  // namespace transfer_replies

int HandleSpreadSpread(const TransferReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace transfer_replies;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return Failed(status);
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) {
        // Nothing to apply; as for the retry, only the screens must not be left waiting.
        EndWithoutOutcome();
    } else {
        ReloadBaseDragon(*data, 0);
        ApplyCooldown(field, *data);
        ApplyStatus(*data);
        RemoveConsumedDragon(field);
        PassOnMaster(field, *data);
        if (data->HasKey("RESULT")) {
            ScenePartsTransfer::Get().OnTransferResult(data->GetInt("RESULT") != 0);
        } else {
            EndWithoutOutcome();
        }
    }
    RefreshMuseumIndicator(field);
    Net::CloseScene(kLoading);
    return 0;
}

int HandleSpreadRetry(const TransferReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace transfer_replies;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return Failed(status);
    const PropertyTree* data = reply.GetObject("D");
    if (data != nullptr && data->HasKey("DRAGON_INFO")) {
        ApplyStatus(*data);
        ReportRubies(*data, "龙图册转移重试");
        ReloadBaseDragon(*data, 2);
        ApplyCooldown(field, *data);
        if (data->HasKey("RESULT")) {
            ScenePartsTransfer::Get().OnRetryResult(data->GetInt("RESULT") != 0);
        } else {
            EndWithoutOutcome();
        }
    } else {
        EndWithoutOutcome();
    }
    RefreshMuseumIndicator(field);
    Net::CloseScene(kLoading);
    return 0;
}

int HandleSpreadUnlock(const TransferReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace transfer_replies;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return 0;
    ReportRubies(*data, "龙图册转移解锁");
    TownObject* own = GameStateManager::Get().GetMyTown();
    const int32_t labNo = data->GetInt("FOBJECT_NO");
    if (FieldObjectData* lab = own != nullptr ? own->GetFieldObjectData(labNo) : nullptr)
        lab->labCooldownEndSec = -1;
    ApplyStatus(*data);
    if (field.town().IsShown()) field.menus().CloseMenusOfChangedObject(labNo);
    return 0;
}

void RegisterTransferReplyHandlers(const TransferReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(SpreadSpread, WithField(field, HandleSpreadSpread));
    RegisterReplyHandler(SpreadRetry, WithField(field, HandleSpreadRetry));
    RegisterReplyHandler(SpreadUnlock, WithField(field, HandleSpreadUnlock));
}
