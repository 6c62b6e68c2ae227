#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"

#include <algorithm>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {
constexpr int32_t kLairPlaceRefused = -9;
constexpr int32_t kHatchTownXp = 5;
// A placement's town XP past this is a damaged reply (it is added to the town's XP as it stands).
constexpr int32_t kMaxPlacementTownXp = 1000000;
// The expansion message's buffer held 256 bytes with its terminator.
constexpr size_t kLairMessageLimit = 255;
constexpr const char* kHatcheryScene = "MatingResult";

TownObject* OwnTown() { return GameStateManager::Get().GetMyTown(); }

// The occupied count drops with a lair that really left the town, and never below none.
void TakeOccupiedLair(TownObject& own) { own.lairCount = std::max(0, own.lairCount - 1); }

// The count of lairs the pages add up to: no more than a list may hold, and never negative (the
// hatchery counts it down when a lair is dropped).
bool TotalWithinBounds(const PropertyTree& data) {
    const int32_t total = data.GetInt("TOTAL");
    return total >= 0 && total <= TownObject::kMaxLairRows;
}

GridCell PendingCell(SceneMainField& field) {
    if (const RanchOnTileObjectInstance* preview =
            field.objects.GetObjectById(field.Placement().Order().previewObjectId))
        return preview->cell;
    return {field.Placement().Order().targetX, field.Placement().Order().targetY};
}

}  // namespace

std::string DragonReplyText(int index) { return GetText(TextKey("ServerMessageHandlerDragon", index)); }

void ShowDragonReplyMessage(const std::string& text) { ShowReplyMessage(text, kLairMessageLimit); }

int32_t HatcheryCapacity(int32_t step) {
    int32_t capacity = GameStateManager::Get().constants.MAX_LAIR_CNT_IN_TOWN;
    const DataManager* data = GetDataManager();
    if (data == nullptr) return capacity;
    for (const auto& [rowStep, row] : data->lairExpands) {
        if (rowStep >= 1 && rowStep <= step) capacity += row.plus_num;
    }
    return capacity;
}

FieldObjectData* FilePlacedDragonRecord(TownObject& own, const PropertyTree& objectRow, int32_t dragonNo) {
    const int32_t number = own.ReadNewFieldObjectNumber(objectRow);
    if (number < 1) return nullptr;
    SceneMainField& field = SceneMainField::Get();
    auto record = std::make_unique<FieldObjectData>();
    record->Load(objectRow);
    record->number = number;
    record->masterObjectId = FieldObjectData::kDragonMasterObjectId;
    record->fromServerRow = true;
    record->dragonNo = dragonNo;
    const GridCell cell = PendingCell(field);
    record->posX = cell.x;
    record->posY = cell.y;
    record->direction = field.Placement().Order().flipped;
    record->lastHarvestMs = GetServerTimeMs();
    record->harvestState = FieldObjectData::kHarvestNone;
    FieldObjectData* filed = record.get();
    own.fieldObjects[number] = std::move(record);
    return filed;
}

bool ReadPlacementTownXp(const PropertyTree& data, int32_t absent, int32_t& townXp) {
    townXp = data.HasKey("REWARD_TOWN_XP") ? data.GetInt("REWARD_TOWN_XP") : absent;
    return townXp >= 0 && townXp <= kMaxPlacementTownXp;
}

int HandleLairList(ServerMessageHandler&, PropertyTree& reply) {
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        hatchery.GiveUpFirstOpening();
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) {
        // Nothing to show: the hatchery stops waiting instead of keeping its overlay for good.
        Net::CloseScene("Loading");
        hatchery.GiveUpFirstOpening();
        return 0;
    }
    if (!ListWithinBounds(*data, "LAIR_LIST", TownObject::kMaxLairRows) ||
        !ListWithinBounds(*data, "MATING_LIST", TownObject::kMaxLairRows) || !TotalWithinBounds(*data)) {
        hatchery.GiveUpFirstOpening();
        return kDamagedReply;
    }
    const bool clear = hatchery.pageIndex == 0;
    own->LoadLairList(*data, clear);
    own->LoadMatingList(*data, clear);
    hatchery.RefreshLairList();
    return 0;
}

int HandleLairPlace(ServerMessageHandler&, PropertyTree& reply) {
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    SceneMainField& field = SceneMainField::Get();
    if (status == kLairPlaceRefused) {
        ShowDragonReplyMessage(DragonReplyText(0));
        field.Placement().EndPlacement();
        return 0;
    }
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) {
        field.Placement().EndPlacement();
        return kDamagedReply;
    }
    if (!data->HasKey("DRAGON_INFO")) {
        field.Hud().RefreshMuseumIndicator();
        return 0;
    }
    const PropertyTree* dragonInfo = data->GetObject("DRAGON_INFO");
    if (dragonInfo == nullptr) {
        PostAccountNotice(AccountNotice::TownDragonAdded);
        field.Hud().RefreshMuseumIndicator();
        return 0;
    }
    // Everything the town takes is checked before any of it is filed: a reply without the dragon's
    // field object changes nothing and ends the placement.
    const PropertyTree* objectRow = data->GetObject("FOBJECT_INFO");
    const int32_t dragonNo = ReadServerObjectNumber(*dragonInfo);
    int32_t townXp = 0;
    if (objectRow == nullptr || dragonNo < 1 || own->ReadNewFieldObjectNumber(*objectRow) < 1 ||
        !ReadPlacementTownXp(*data, kHatchTownXp, townXp)) {
        field.Placement().EndPlacement();
        return kDamagedReply;
    }
    if (own->dragons.count(dragonNo) == 0) {
        auto dragon = std::make_unique<DragonData>();
        dragon->Load(*dragonInfo);
        own->dragons[dragonNo] = std::move(dragon);
    }
    const int32_t lairNo = field.Placement().Order().lairNo;
    if (lairNo != -1 && own->RemoveLair(lairNo)) TakeOccupiedLair(*own);
    FieldObjectData* record = FilePlacedDragonRecord(*own, *objectRow, dragonNo);
    field.Placement().CommitPlacedDragon(record, true, townXp);
    PostAccountNotice(AccountNotice::TownDragonAdded);
    field.Hud().RefreshMuseumIndicator();
    return 0;
}

int HandleLairDrop(ServerMessageHandler&, PropertyTree& reply) {
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    TownObject* own = OwnTown();
    if (own == nullptr) return kDamagedReply;
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    const int32_t lairNo = hatchery.GetCurrentLairNo();
    // With no lair on show nothing is known to have left: the counts stay as they are.
    if (lairNo != -1 && own->RemoveLair(lairNo)) {
        TakeOccupiedLair(*own);
        hatchery.total = std::max(0, hatchery.total - 1);
    }
    SceneMainField& field = SceneMainField::Get();
    field.SidePanels().RefreshHelpPanels();
    Net::CloseScene(kHatcheryScene);
    if (own->lairCount >= 1) {
        if (hatchery.pageIndex >= hatchery.total) hatchery.pageIndex = std::max(0, hatchery.pageIndex - 1);
        hatchery.reloadFlag = true;
        Net::OpenScene(kHatcheryScene);
    }
    return 0;
}

int HandleLairUnlock(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr) return kDamagedReply;
    if (data->HasKey("COST_CASH")) {
        const int32_t cost = data->GetInt("COST_CASH");
        if (cost >= 1) TrackVirtualPurchase("立即孵化龙蛋", 1, cost);
    }
    own->ApplyStatusArray(*data);
    // A lair gone from the town meanwhile gets no record: the hatch applies to the lair on show only.
    const int32_t lairNo = SceneMatingResult::Get().GetCurrentLairNo();
    if (lairNo != -1) own->GetOrAddLair(lairNo).completeTimeMs = GetServerTimeMs();
    SceneMainField::Get().RefreshResourcePanel();
    Net::CloseScene("Loading");
    return 0;
}

int HandleLairUpgrade(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = OwnTown();
    if (data == nullptr || own == nullptr || !data->HasKey("LAIR_EXPAND_STEP")) return kDamagedReply;
    const int32_t newStep = data->GetInt("LAIR_EXPAND_STEP");
    if (newStep < 0) return kDamagedReply;
    if (data->HasKey("COST_TYPE") && data->HasKey("COST_AMOUNT")) {
        const int32_t amount = data->GetInt("COST_AMOUNT");
        if (data->GetInt("COST_TYPE") == CURRENCY_CASH && amount >= 1)
            TrackVirtualPurchase("孵化场扩建升级", 1, amount);
    }
    own->ApplyStatusArray(*data);
    const int32_t oldStep = own->lairExpandStep;
    own->lairExpandStep = newStep;
    const int32_t capacity = HatcheryCapacity(oldStep);
    const DataManager* store = GetDataManager();
    if (store != nullptr) {
        const auto row = store->lairExpands.find(newStep);
        if (row != store->lairExpands.end()) {
            ShowDragonReplyMessage(FormatTextLimited(kLairMessageLimit, DragonReplyText(1), capacity,
                                                     capacity + row->second.plus_num));
        }
    }
    if (SceneMatingResult::Get().IsShown()) Net::CloseScene(kHatcheryScene);
    if (SceneManager::Get().IsSceneShown("MatingRequest")) Net::CloseScene("MatingRequest");
    SceneMainField::Get().RefreshResourcePanel();
    Net::CloseScene("Loading");
    return 0;
}

void RegisterLairReplyHandlers() {
    using namespace ProtocolId;
    RegisterReplyHandler(LairList, HandleLairList);
    RegisterReplyHandler(LairPlace, HandleLairPlace);
    RegisterReplyHandler(LairDrop, HandleLairDrop);
    RegisterReplyHandler(LairUnlock, HandleLairUnlock);
    RegisterReplyHandler(LairUpgrade, HandleLairUpgrade);
    // The hatchery's pages and a name waiting for the server's answer belong to the account.
    static bool hooked = false;
    if (!hooked) {
        AddAccountStateForgetter([] {
            SceneMatingResult::Get().Reset();
            SceneDragonNewName::Get().Reset();
            TakeDragonRename();
        });
    }
    hooked = true;
}
