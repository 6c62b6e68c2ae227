#include "Scene/GameScene/Field/ServerMessageHandlerField.h"

#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/IntegerClamp.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/StatusPopupTable.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/PaidFinishYield.h"
#include "State/AccountNotices.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/MasterRows.h"
#include "State/ReplyReading.h"
#include "State/SceneCalls.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

// A reply without "S" counts as status -1.
int32_t StatusOf(const PropertyTree& reply) { return reply.GetInt("S"); }

TownObject* MyTown() { return GameStateManager::Get().GetMyTown(); }

void ApplyStatus(const PropertyTree& data) {
    if (TownObject* own = MyTown()) own->ApplyStatusArray(data);
}

void ShowOwnPopup(const char* key) { Net::ShowBox(OkNotice(GetText(key))); }

template <size_t N>
bool ShowPopupForStatus(const StatusPopup (&table)[N], int32_t status) {
    return ShowPopupForStatus(table, status, ShowOwnPopup);
}

constexpr StatusPopup kSellPopups[] = {
    {-1, "ServerMessageHandlerField.0000"},  {-2, "ServerMessageHandlerField.0001"},
    {-3, "ServerMessageHandlerField.0002"},  {-4, "ServerMessageHandlerField.0003"},
    {-5, "ServerMessageHandlerField.0004"},  {-6, "ServerMessageHandlerField.0005"},
    {-90, "ServerMessageHandlerField.0006"},
};
constexpr StatusPopup kMovePopups[] = {{-4, "ServerMessageHandlerField.0007"}};
constexpr StatusPopup kEditPopups[] = {{-4, "ServerMessageHandlerField.0008"},
                                       {-7, "ServerMessageHandlerField.0009"}};
constexpr StatusPopup kFlushPopups[] = {{-4, "ServerMessageHandlerField.0010"},
                                        {-7, "ServerMessageHandlerField.0011"}};

// The proceeds float as the part of them the purse had room for: the server books a sale within the
// purse's cap, so a purse at its cap gains nothing and floats nothing. The room is judged against
// the purse the reply found, which the status array applied before keeps.
void DropSaleProceeds(const FieldFinder& find, const TownObject& own, const FieldObjectData& record) {
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, record.masterObjectId);
    if (row == nullptr ||
        (row->sell_currency_type != CURRENCY_GOLD && row->sell_currency_type != CURRENCY_CASH))
        return;
    const int32_t proceeds =
        own.RewardCountToTake(OBJECT_KIND_CURRENCY, row->sell_currency_type, row->sell_currency_amount);
    if (proceeds < 1) return;
    TownRewardManager::Get().AddRewardForObject(record.number, RewardItemList::kCurrency,
                                                row->sell_currency_type, proceeds, 1);
    // The drop is made now, while the sold object still stands where it rises from.
    if (SceneMainField* field = find.held())
        TownRewardManager::Get().UpdateTownRewardObject(*field, field->Hud());
}

struct Sale {
    int32_t objectNo = -1;  // -1: the sale did not go through
    bool dragon = false;    // the sold object was a dragon's home
};

Sale ApplySale(const FieldFinder& find, const PropertyTree& data) {
    ApplyStatus(data);
    Sale sale{ReadServerObjectNumber(data, "FOBJECT_NO"), false};
    TownObject* own = MyTown();
    const FieldObjectData* record = own ? own->GetFieldObjectData(sale.objectNo) : nullptr;
    if (record == nullptr) return sale;
    sale.dragon = own->GetDragonData(record->dragonNo) != nullptr;
    if (sale.dragon) {
        own->SetMasterDragon(data.GetInt("NEW_MASTER_DRAGON_NO"));
    } else {
        DropSaleProceeds(find, *own, *record);
    }
    find.field().TownEdit().ForgetMove(sale.objectNo);
    return sale;
}

void ReopenDragonListUnderInfo() {
    const Scene* info = SceneManager::Get().FindScene("DragonInfo");
    if (info == nullptr || !info->IsShown()) return;
    Net::CloseScene("DragonInfo");
    Net::CloseScene("DragonList");
    Net::OpenScene("DragonList");
}

void ApplyNewTournament(SceneMainField& field, const PropertyTree& entry) {
    TownObject* own = MyTown();
    if (own == nullptr) return;
    if (own->tournament && own->tournament->buildingNo != -1) return;
    own->tournament = std::make_unique<TournamentRecord>(TournamentRecord::FromObject(entry));
    const TournamentRecord& record = *own->tournament;
    if (const RanchOnTileObjectInstance* building = field.Objects().FindObjectByRecordNo(record.buildingNo)) {
        field.Landmarks().tournamentBuildingId = building->id;
    }
    field.Balloons().RefreshTournamentBalloon();
}

void FindCollectionBuilding(SceneMainField& field) {
    const TownObject* own = MyTown();
    if (field.Landmarks().collectionBuildingId != kNoObjectId || own == nullptr) return;
    for (const auto& [number, record] : own->fieldObjects) {
        if (!record || !record->HasMasterTag("/collection/")) continue;
        if (const RanchOnTileObjectInstance* standing = field.Objects().FindObjectByRecordNo(number)) {
            field.Landmarks().collectionBuildingId = standing->id;
            return;
        }
    }
}

// The groups an unlock opens: the linked ones (cleared only), then the one asked for.
std::vector<int32_t> UnlockedGroups(const PropertyTree& data) {
    const int32_t group = data.GetInt("UNLOCK_TILE_GROUP_ID");
    std::vector<int32_t> groups;
    if (const TileGroupMasterRecord* row = FindMasterRow(&DataManager::tileGroups, group))
        groups = row->ref_tile_group_ids;
    groups.push_back(group);
    return groups;
}

void UnlockTileGroups(SceneMainField& field, const std::vector<int32_t>& groups, const PropertyTree& data) {
    for (size_t i = 0; i < groups.size(); ++i)
        field.ApplyTileGroupUnlock(groups[i], data, i + 1 < groups.size());
}

// A production finished for cash drops its amounts as the town takes them: each within its purse's
// room beside the purse the reply found (the purse itself comes with "T"), and only what was taken
// floats; a finish at a full purse had floated the whole yield.
void DropHarvestYield(TownObject& own, const FieldObjectData& record) {
    for (const auto& [currency, amount] : PaidFinishYield::Harvest(record)) {
        const bool townXp = currency == HARVEST_TOWN_XP;
        const int32_t kind = townXp ? OBJECT_KIND_TOWN_XP : OBJECT_KIND_CURRENCY;
        const int32_t id = townXp ? -1 : currency;
        own.TakeReward(kind, id, ClampToInt32(amount), -1, [&](int32_t taken) {
            TownRewardManager::Get().AddRewardForObject(
                record.number, townXp ? RewardItemList::kTownXp : RewardItemList::kCurrency, id, taken, 1);
        });
    }
}

// A paid finish whose reply was lost drops, once the Retry's relogin brought the town back, the
// currencies the store booked for it at the building the request named, as its reply would have:
// what the town holds beyond what it held when the request was lost, so a full purse drops nothing.
void DropLostFinishYield(const LostRequestKeeper::Outcome& outcome) {
    const int32_t objectNo = outcome.RequestNumber("n");
    if (objectNo < 1) return;
    outcome.FloatCurrencyGains();
    TownRewardManager::Get().AddCurrencyGainsForObject(objectNo, outcome.Gains(), 1);
}

void StoreHarvestTimes(TownObject& own, const PropertyTree& harvest) {
    std::vector<std::string> keys;
    harvest.GetKeys(keys);
    for (const std::string& key : keys) {
        int32_t number = -1;
        if (!ParseDigitsOnly(key, number) || number < 1) continue;
        FieldObjectData* record = own.GetFieldObjectData(number);
        const PropertyTree* entry = harvest.GetObject(key);
        if (record != nullptr && entry != nullptr)
            ReadSecondsAsMs(*entry, "LAST_HARVEST", record->lastHarvestMs);
    }
}

void StoreHappenedTreasures(TownObject& own, const PropertyTree& data) {
    const int32_t count = data.GetArraySize("HAPPEN_TREASURES");
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* treasure = data.GetObject("HAPPEN_TREASURES", i);
        const PropertyTree* reward = treasure ? treasure->GetObject("REWARD") : nullptr;
        if (reward == nullptr) continue;
        const int32_t kind = reward->GetInt("OBJECT_KIND");
        if (kind == OBJECT_KIND_NO_REWARD || kind == OBJECT_KIND_NOT_TAKEN) continue;
        if (FieldObjectData* record = own.GetFieldObjectData(treasure->GetInt("FIELD_OBJECT_NO"))) {
            record->SetEventReward(treasure->GetInt("EVENT_ID"), treasure->GetInt64("END_DATE"), kind,
                                   reward->GetInt("REF_ID"), reward->GetInt("CNT"));
        }
    }
}

template <size_t N>
int FinishEditReply(const FieldFinder& find, const PropertyTree& reply, bool leave,
                    const StatusPopup (&popups)[N]) {
    const int32_t status = StatusOf(reply);
    find.field().TownEdit().OnEditBatchResult(status == 0, leave);
    Net::CloseScene("Loading");
    return ShowPopupForStatus(popups, status) ? 0 : status;
}
}  // namespace

int HandleField3001(ServerMessageHandler&, PropertyTree& reply) { return StatusOf(reply); }

int HandleField3003(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = StatusOf(reply);
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (status != 0 || data == nullptr || own == nullptr) return status;
    own->ApplyStatusArray(*data);
    const int32_t finished = ReadServerObjectNumber(*data, "FOBJECT_NO");
    if (FieldObjectData* record = own->GetFieldObjectData(finished)) {
        ReadSecondsAsMs(*data, "LAST_HARVEST", record->lastHarvestMs);
    }
    return status;
}

int HandleField3004(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = StatusOf(reply);
    if (const PropertyTree* data = reply.GetObject("D"); status == 0 && data != nullptr) ApplyStatus(*data);
    return status;
}

int HandleShopSell(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    Net::CloseScene("Loading");
    ReopenDragonListUnderInfo();
    const int32_t status = StatusOf(reply);
    Sale sale;
    if (const PropertyTree* data = reply.GetObject("D"); status == 0 && data != nullptr)
        sale = ApplySale(find, *data);
    const bool ownPopup = ShowPopupForStatus(kSellPopups, status);
    find.field().RemoveSoldObject(sale.objectNo != -1, sale.objectNo);
    // The dragon has left the town by now, so the parts-transfer list no longer offers it.
    if (sale.dragon) PostAccountNotice(AccountNotice::TownDragonRemoved);
    return status == 0 || ownPopup ? 0 : status;
}

int HandleTileGroupUnlock(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    int32_t status = StatusOf(reply);
    const PropertyTree* data = status == 0 ? reply.GetObject("D") : nullptr;
    const std::vector<int32_t> groups = data != nullptr ? UnlockedGroups(*data) : std::vector<int32_t>();
    const TownObject* own = MyTown();
    // Objects filed over numbers the town keeps elsewhere would free records still standing.
    if (data != nullptr && own != nullptr && !SceneMainField::CanFileTileGroupObjects(*own, groups, *data)) {
        data = nullptr;
        status = kDamagedReply;
    }
    if (status == 0) {
        if (data != nullptr) {
            ApplyStatus(*data);
            const int32_t cost = data->GetInt("CASH_COST");
            if (cost > 0) TrackVirtualPurchase("土地解锁", 1, cost);
            SceneMainField& field = find.field();
            UnlockTileGroups(field, groups, *data);
            if (const PropertyTree* tournament = data->GetObject("NEW_TOURNAMENT"))
                ApplyNewTournament(field, *tournament);
            FindCollectionBuilding(field);
        }
        Net::CloseScene("CustomPopup");
    }
    Net::CloseScene("Loading");
    return status;
}

int HandleFieldHarvestUnlock(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = StatusOf(reply);
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (status != 0 || data == nullptr || own == nullptr) return status;
    const int32_t finished = ReadServerObjectNumber(*data, "FOBJECT_NO");
    if (FieldObjectData* record = own->GetFieldObjectData(finished)) {
        // The production started again when the server handled the request: a reply that came
        // late would otherwise start the timer late and price the next finish above the server's.
        if (!ReadSecondsAsMs(*data, "LAST_HARVEST", record->lastHarvestMs))
            record->lastHarvestMs = GetServerTimeMs();
        const int32_t cost = data->GetInt("COST_CASH");
        if (cost > 0) TrackVirtualPurchase("立即完成道具生产金币", 1, cost);
        DropHarvestYield(*own, *record);
        record->ClaimEventReward();
    }
    own->ApplyStatusArray(*data);
    // The menu that offered the paid finish closes: the building now shows its harvest balloon. A
    // menu the player opened on another building while the reply was out stays.
    if (SceneMainField* field = find.held()) field->CloseMenusOfChangedObject(finished);
    return status;
}

int HandleFieldHarvestBatch(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    // Whatever it says, this is the reply of the oldest batch out: its collections' gold is no longer
    // awaited, and an answered batch brings it with the status array.
    SceneMainField* field = find.held();
    const int64_t collectedGold = field != nullptr ? field->Batches().TakeAnsweredHarvestGold() : 0;
    const int32_t status = StatusOf(reply);
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (status != 0 || data == nullptr || own == nullptr) return status;
    own->ApplyStatusArray(*data);
    own->CountGoldCollectedBeforeReply(collectedGold);
    if (const PropertyTree* harvest = data->GetObject("HARVEST")) StoreHarvestTimes(*own, *harvest);
    StoreHappenedTreasures(*own, *data);
    return status;
}

int HandleFieldMoveBatch(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    return FinishEditReply(find, reply, true, kMovePopups);
}

int HandleFieldEditBatch(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (StatusOf(reply) == 0 && data && own && data->HasKey("NEW_MASTER_DRAGON_NO")) {
        own->SetMasterDragon(data->GetInt("NEW_MASTER_DRAGON_NO"));
    }
    return FinishEditReply(find, reply, true, kEditPopups);
}

int HandleFieldEditBatch2(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    return FinishEditReply(find, reply, false, kFlushPopups);
}

int HandleFieldUpgrade(const FieldFinder& find, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = StatusOf(reply);
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (status != 0 || data == nullptr || own == nullptr) return status;
    const PropertyTree* info = data->GetObject("FOBJECT_INFO");
    if (info != nullptr) find.field().ReplaceUpgradedObject(true, *info);
    own->ApplyStatusArray(*data);
    const int32_t currency = data->GetInt("CURRENCY_TYPE");
    const int32_t amount = data->GetInt("CURRENCY_AMOUNT");
    own->ApplyCurrencySpent(currency, amount, info ? info->GetInt("NO") : -1);
    if (currency == CURRENCY_CASH && amount > 0) TrackVirtualPurchase("道具升级", 1, amount);
    ShowTutorial(SceneMainField::kSceneName);
    return status;
}

void RegisterFieldReplyHandlers(const FieldFinder& find) {
    using namespace ProtocolId;
    RegisterReplyHandler(Field3001, HandleField3001);
    RegisterReplyHandler(ShopSell, WithField(find, HandleShopSell));
    RegisterReplyHandler(Field3003, HandleField3003);
    RegisterReplyHandler(Field3004, HandleField3004);
    RegisterReplyHandler(TileGroupUnlock, WithField(find, HandleTileGroupUnlock));
    RegisterReplyHandler(FieldHarvestUnlock, WithField(find, HandleFieldHarvestUnlock));
    RegisterReplyHandler(FieldHarvestBatch, WithField(find, HandleFieldHarvestBatch));
    RegisterReplyHandler(FieldMoveBatch, WithField(find, HandleFieldMoveBatch));
    RegisterReplyHandler(FieldEditBatch, WithField(find, HandleFieldEditBatch));
    RegisterReplyHandler(FieldEditBatchFlush, WithField(find, HandleFieldEditBatch2));
    RegisterReplyHandler(FieldUpgrade, WithField(find, HandleFieldUpgrade));
    LostRequestKeeper::Get().RegisterShow(FieldHarvestUnlock, DropLostFinishYield);
}
