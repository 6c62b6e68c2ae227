/*
 * Applies the server's answers to dragon requests to the player's own town, then closes, reopens
 * or refreshes the screens that show it. A handler takes the status from "S" and the payload from
 * "D" and returns 0 when it has dealt with the reply, or a status for the dispatcher to report.
 * Payloads are tested before the town is changed, and the town is changed before a screen is
 * rebuilt from it. The rename and the sale rely on what the request left behind on the client,
 * because their replies are not read for the dragon concerned.
 */
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"

#include <string>
#include <vector>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "State/AccountNotices.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace {
// Status codes have a meaning per request only: the lair placement reply uses -9 for a refusal of
// its own.
constexpr int32_t kReplyNameRefused = -9;
constexpr int32_t kReplyNoMoreSlots = -1;

// Handlers that do not go through ReopenDragonList close this scene before they look at the
// status, so a failed reply does not leave it standing.
constexpr const char* kReplyLoading = "Loading";

// The master and ball replies rebuild the dragon list from the town they changed.
void ReopenDragonList() {
    Net::CloseScene(kReplyLoading);
    Net::CloseScene(SceneDragonInfo::kSceneName);
    Net::CloseScene(SceneDragonList::kSceneName);
    Net::OpenScene(SceneDragonList::kSceneName);
}

// A scene object can exist without being on show, so both are tested before a refresh or a close.
bool IsSceneShown(const Scene* scene) { return scene != nullptr && scene->IsShown(); }

// The ball list is a map of ball ids; more kinds than the game has is a damaged reply.
bool HoldsReadableBallList(const PropertyTree& data) {
    // A reply without the list counts as readable; only a list that is there can be too long.
    const PropertyTree* balls = data.GetObject("DRAGON_BALL");
    if (balls == nullptr) return true;
    std::vector<std::string> keys;
    balls->GetKeys(keys);
    // Only the number of keys is judged, and exactly kMaxBallKinds still passes. The ids and
    // amounts are not looked at here.
    return static_cast<int32_t>(keys.size()) <= SceneDragonInfo::kMaxBallKinds;
}

// A stored dragon moves (record and all) into the town; a dragon already there takes the row anew.
void MoveDragonIntoTown(TownObject& own, const PropertyTree& info, int32_t dragonNo) {
    // The town is searched before the inventory. Loading into the existing object keeps its
    // address, so pointers to it stay good.
    if (DragonData* living = own.GetDragonData(dragonNo)) {
        living->Load(info);
        return;
    }
    auto stored = own.inventoryDragons.find(dragonNo);
    if (stored != own.inventoryDragons.end()) {
        // The record changes owner before its inventory entry is erased; the other way round, the
        // erase would destroy the dragon. The reply's row is not loaded on this path.
        own.dragons[dragonNo] = std::move(stored->second);
        own.inventoryDragons.erase(stored);
        return;
    }
    // Known in neither place, the dragon is built from the row alone.
    auto dragon = std::make_unique<DragonData>();
    dragon->Load(info);
    own.dragons[dragonNo] = std::move(dragon);
}
}  // namespace

int HandleDragonMaster(const DragonReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = dragon_screens::MyTown();
    // This test stands before the title is cleared, so a damaged reply leaves the old master in
    // place.
    if (data == nullptr || own == nullptr) return kDamagedReply;
    // The old master loses the title whatever the reply names; a dragon the town lacks takes none.
    own->ClearMasterDragon();
    own->SetMasterDragon(data->GetInt("DRAGON_NO"));
    field.balloons().CloseDragonMenu();
    ReopenDragonList();
    ShowDragonReplyMessage(DragonReplyText(2));
    return 0;
}

int HandleDragonChangeBall(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    SceneDragonInfo* info = SceneDragonInfo::Find();
    if (status != 0) {
        // -1 stands for no ball requested. A failed change drops the request, while on success the
        // id is still set when ApplyChangedBall runs.
        if (info != nullptr) info->requestedBallId = -1;
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return kDamagedReply;
    LogPrintf("nCntBall -> %d\n", data->GetInt("DRAGON_BALL_COUNT"));
    GameStateManager::Get().LoadTown(*data, false);
    // The order matters on both sides: the town has already taken the reply, and ReopenDragonList
    // is about to close the scene that info points to.
    if (info != nullptr) info->ApplyChangedBall();
    ReopenDragonList();
    return 0;
}

// Nothing in the town changes here; the payload is ignored and a status other than 0 is left to
// the dispatcher.
int HandleDragonHeart(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    return reply.GetInt("S");
}

int HandleDragonBallList(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = dragon_screens::MyTown();
    // A status of 0 without a payload or a town also leaves here, as 0: no scene opens and no
    // error is reported.
    if (status != 0 || data == nullptr || own == nullptr) return status;
    // Checked before loading, so an oversized list leaves the town's balls as they were.
    if (!HoldsReadableBallList(*data)) return kDamagedReply;
    own->LoadDragonBalls(*data, true);
    // The balls are loaded first, so the scene opens on the new list.
    Net::OpenScene(SceneDragonInfo::kSceneName);
    GameStateManager::Get().dragonBallListLoaded = true;
    return 0;
}

int HandleDragonEditName(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    const int32_t status = reply.GetInt("S");
    // Fetched before the status is examined, so a refused or failed rename is taken as well and
    // does not wait for a later reply. The new name comes from here, not from the reply.
    const DragonRename asked = TakeDragonRename();
    if (status == kReplyNameRefused) {
        Net::ShowBox({.message = DragonReplyText(3),
                      .buttons = {{.text = DragonReplyText(4),
                                   .target = kMainFieldSceneName,
                                   .command = "NewNameFirstError"}}});
        // Returning 0 marks the refusal as handled; passing the status on would bring the
        // dispatcher's standard popup on top of this box.
        return 0;
    }
    if (status != 0) return status;
    // The name is the town's only once the server took it: a refused one keeps the old name.
    TownObject* own = dragon_screens::MyTown();
    // If the dragon has left the town in the meantime, or there is no town, the rename is dropped
    // quietly.
    if (DragonData* dragon = own ? own->GetDragonData(asked.dragonNo) : nullptr) dragon->name = asked.name;
    return 0;
}

int HandleDragonGetDragonInven(const DragonReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    if (status != 0 || data == nullptr) return status;
    const PropertyTree* info = data->GetObject("DRAGON_INFO");
    const PropertyTree* objectInfo = data->GetObject("FOBJECT_INFO");
    TownObject* own = dragon_screens::MyTown();
    const int32_t dragonNo = info ? info->GetInt("NO") : -1;
    if (info != nullptr && own != nullptr) {
        // Check everything first: a reply without its object, or with a town XP no placement gives,
        // moves no dragon half-way into the town.
        int32_t townXp = 0;
        // The null test must come first, since the next test dereferences the row. A missing town
        // XP key counts as 0 here, whereas a hatched dragon's placement falls back to 5.
        if (objectInfo == nullptr || own->ReadNewFieldObjectNumber(*objectInfo) < 1 || dragonNo < 1 ||
            !ReadPlacementTownXp(*data, 0, townXp)) {
            field.placement().EndPlacement();
            field.hud().RefreshMuseumIndicator();
            return kDamagedReply;
        }
        MoveDragonIntoTown(*own, *info, dragonNo);
        // The record takes its cell and facing from the pending placement, so it is filed before
        // the placement is committed. Its number has already passed the check above.
        FieldObjectData* filed = FilePlacedDragonRecord(field, *own, *objectInfo, dragonNo);
        field.placement().CommitPlacedDragon(filed, true, townXp);
        PostAccountNotice(AccountNotice::TownDragonAdded);
    } else {
        // No dragon came: the preview has nothing to stand for.
        field.placement().EndPlacement();
    }
    field.hud().RefreshMuseumIndicator();
    return 0;
}

int HandleDragonAddDragonInven(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    const int32_t status = reply.GetInt("S");
    if (status == kReplyNoMoreSlots) {
        // The dispatcher's standard popup for the status follows this one.
        ShowDragonReplyMessage(DragonReplyText(5));
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = dragon_screens::MyTown();
    if (status != 0 || data == nullptr || own == nullptr) return status;
    own->ApplyStatusArray(*data);
    // The slot count is raised locally by one for each accepted reply, for example from 4 to 5.
    own->dragonInventoryCount += 1;
    if (SceneDragonList* list = SceneDragonList::Find(); IsSceneShown(list)) list->RefreshInventoryList();
    return 0;
}

int HandleDragonSellDragonInven(ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene(kReplyLoading);
    const int32_t status = reply.GetInt("S");
    SceneDragonList* list = SceneDragonList::Find();
    // The dragon the request named: the popup that confirmed it may be gone by the reply.
    const int32_t sold = list != nullptr ? list->saleDragonNo : -1;
    // Cleared on failure too, so that a later reply cannot remove this dragon. With saleDragonNo
    // 12, sold becomes 12, the field goes back to -1, and only a status of 0 erases dragon 12.
    if (list != nullptr) list->saleDragonNo = -1;
    if (status != 0) return status;
    // Without the list scene sold is -1 and nothing is erased. Erasing a number the inventory does
    // not hold has no effect.
    if (TownObject* own = dragon_screens::MyTown(); own != nullptr && sold >= 0)
        own->inventoryDragons.erase(sold);
    if (IsSceneShown(SceneManager::Get().GetSceneCustomPopup())) Net::CloseScene(SceneCustomPopup::kName);
    // Refreshed after the erase, so the sold dragon is no longer in the inventory it reads.
    if (IsSceneShown(list)) list->RefreshInventoryList();
    return 0;
}

// WithField supplies the views to the two handlers that touch the field, which lets them register
// like the others.
void RegisterDragonReplyHandlers(const DragonReplyViews& field) {
    RegisterReplyHandler(ProtocolId::DragonMaster, WithField(field, HandleDragonMaster));
    RegisterReplyHandler(ProtocolId::DragonChangeBall, HandleDragonChangeBall);
    RegisterReplyHandler(ProtocolId::DragonHeart, HandleDragonHeart);
    RegisterReplyHandler(ProtocolId::DragonBallList, HandleDragonBallList);
    RegisterReplyHandler(ProtocolId::DragonEditName, HandleDragonEditName);
    RegisterReplyHandler(ProtocolId::DragonGetDragonInven, WithField(field, HandleDragonGetDragonInven));
    RegisterReplyHandler(ProtocolId::DragonAddDragonInven, HandleDragonAddDragonInven);
    RegisterReplyHandler(ProtocolId::DragonSellDragonInven, HandleDragonSellDragonInven);
}
