#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"

#include <cstdio>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/StatusPopupTable.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerEvent.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"
#include "Scene/GameScene/Shop/UseReplyContents.h"
#include "State/AccountNotices.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/MasterRows.h"
#include "State/ReplyReading.h"
#include "State/ResearchTrailTable.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"

namespace {
// The completion message's buffer held 128 bytes with its terminator.
constexpr size_t kMessageLimit = 127;
constexpr int32_t kGoldSlotTab = 5;
constexpr const char* kShopScene = "ShopCatalog";
constexpr const char* kDragonSelectScene = "ShopDragonSelect";
constexpr const char* kTreasureScene = "TreasurePopup";
constexpr const char* kCompleteScene = "TreasureCompletePopup";

constexpr StatusPopup kPlacePopups[] = {{-1, "ServerMessageHandlerShop.0000"},
                                        {-2, "ServerMessageHandlerShop.0001"},
                                        {-4, "ServerMessageHandlerShop.0002"}};
// The town has no free dragon slot: the bought dragon is not placed, and the preview ends.
constexpr int32_t kDragonSlotsFull = -9;
// -2: the spot is not free for a dragon (the server judges it as the field does, so only a town out
// of step meets it); the preview stays for another spot, as for a building.
constexpr StatusPopup kDragonPopups[] = {{-1, "ServerMessageHandlerShop.0003"},
                                         {-2, "ServerMessageHandlerDragon.0000"},
                                         {-4, "ServerMessageHandlerShop.0004"},
                                         {kDragonSlotsFull, "ServerMessageHandlerShop.0005"}};
constexpr StatusPopup kUsePopups[] = {{-1, "ServerMessageHandlerShop.0016"},
                                      {-5, "ServerMessageHandlerShop.0017"},
                                      {-9, "ServerMessageHandlerShop.0018"}};

std::string ShopText(int index) { return GetText(TextKey("ServerMessageHandlerShop", index)); }

void ShowMessage(const std::string& text) { ShowReplyMessage(text, kMessageLimit); }

template <size_t N>
bool ShowPopupForStatus(const StatusPopup (&table)[N], int32_t status) {
    return ShowPopupForStatus(table, status, [](const char* key) { ShowMessage(GetText(key)); });
}

TownObject* MyTown() { return GameStateManager::Get().GetMyTown(); }

const ShopMasterRecord* ShopRow(int32_t shopId) { return FindMasterRow(&DataManager::shopItems, shopId); }

std::string ItemName(int32_t shopId) {
    const ShopMasterRecord* row = ShopRow(shopId);
    return row ? row->script : std::string();
}

void ReportCashPurchase(int32_t currency, int32_t amount, const std::string& name) {
    if (currency == CURRENCY_CASH && amount >= 1) TrackVirtualPurchase(name, 1, amount);
}

// The purchase counts against the row the reply names (the buy may have started outside the shop).
void CountLimitedPurchase(const PropertyTree& data) {
    SceneShopCatalog::Get().RefreshLimitedItem(data.GetInt("SHOP_ID"));
}

// A buy-and-place reply that cannot be applied: the placement ends and nothing is kept.
int AbandonPlacement(const ShopReplyViews& field) {
    field.placement().EndPlacement();
    return kDamagedReply;
}

std::unique_ptr<FieldObjectData> LoadFieldObject(const PropertyTree& info) {
    auto record = std::make_unique<FieldObjectData>();
    record->Load(info);
    return record;
}

// ---- 5004's use effects ------------------------------------------------------------------------

struct UseOutcome {
    std::string kind;
    std::string completion;  // shown in the shop in place of the kind's message
    bool slotBought = false;
};

// The kind's message on the dragon-select screen and in the shop (-1: none).
struct EffectMessages {
    const char* kind;
    int dragonSelect;
    int shop;
};
constexpr EffectMessages kEffectMessages[] = {
    {"energy_pack", 8, 12},
    {"dragon_slot_up", 9, 13},
    {"force_hatchling", 10, 14},
    {"change_dragon_name", 11, 15},
    {"package", 8, -1},
    {"open_treasure_box", 8, -1},
    {"open_treasure_box_by_key", 8, -1},
    {"open_treasure_box_by_box", 8, -1},
};

EffectMessages MessagesOf(const std::string& kind) {
    for (const EffectMessages& entry : kEffectMessages) {
        if (kind == entry.kind) return entry;
    }
    return {"", 8, 12};
}

DragonData* OwnDragon(const PropertyTree& data) {
    TownObject* own = MyTown();
    return own ? own->GetDragonData(data.GetInt("DRAGON_NO")) : nullptr;
}

void RaiseDragonSlots(TownObject& own, int32_t more, int32_t shopId, UseOutcome& outcome) {
    own.maxDragon += more;
    const ShopMasterRecord* row = ShopRow(shopId);
    if (row != nullptr && row->string_id.find("/gold_dragon_slot/") != std::string::npos)
        own.goldDragonSlotCount += more;
    outcome.slotBought = true;
}

UseOutcome ApplyUseEffect(const ShopReplyViews& field, TownObject& own, const PropertyTree& effect,
                          int32_t shopId) {
    UseOutcome outcome;
    outcome.kind = effect.GetString("EFFECT_TYPE_STRING");
    const PropertyTree* data = effect.GetObject("DATA");
    if (outcome.kind == "dragon_slot_up") {
        RaiseDragonSlots(own, data->GetInt("UP_CNT"), shopId, outcome);
    } else if (outcome.kind == "force_hatchling") {
        if (DragonData* dragon = OwnDragon(*data)) dragon->forcedHatchling = true;
    } else if (outcome.kind == "change_dragon_name") {
        if (DragonData* dragon = OwnDragon(*data)) dragon->name = data->GetString("DRAGON_NAME");
    } else if (outcome.kind == "package") {
        outcome.completion = ShopText(6);
        ProcessUseItemPackageStyle(effect, "package");
    } else if (use_reply::IsBoxKind(outcome.kind)) {
        // The rewards first, as a box used from the bag; a key or keyed box bought here opened the
        // other half of its pair, which the server took from the bag.
        treasure_box::ApplyRewards(field, own, effect, nullptr);
        const ShopMasterRecord* row = ShopRow(shopId);
        const int32_t partner = row ? GetDataManager()->FindTreasurePartner(row->object_id) : -1;
        if (partner != -1) own.UseInventoryItemData(partner);
    }
    return outcome;
}

void UpdateScreensAfterUse(const UseOutcome& outcome, bool hadEffect) {
    SceneShopCatalog& shop = SceneShopCatalog::Get();
    const EffectMessages messages = MessagesOf(hadEffect ? outcome.kind : std::string());
    if (SceneManager::Get().IsSceneShown(kDragonSelectScene)) {
        Net::CloseScene(kDragonSelectScene);
        ShowMessage(ShopText(messages.dragonSelect));
    } else if (SceneManager::Get().IsSceneShown(kShopScene)) {
        if (outcome.slotBought && shop.startTab == kGoldSlotTab) shop.BuildCatalogTab(kGoldSlotTab);
        shop.SelectTab(shop.startTab);
        if (!outcome.completion.empty()) {
            ShowMessage(outcome.completion);
        } else if (messages.shop >= 0) {
            ShowMessage(ShopText(messages.shop));
        }
    }
    if (SceneManager::Get().IsSceneShown("DragonList")) {
        Net::CloseScene("DragonList");
        Net::OpenScene("DragonList");
    }
    if (SceneManager::Get().IsSceneShown(kTreasureScene)) {
        SceneTreasurePopup::Get().StartOpenAnimation();
    } else if (hadEffect && use_reply::IsBoxKind(outcome.kind)) {
        // No shaking box hands the rewards over: they are shown at once.
        Net::OpenScene(kCompleteScene);
    }
    if (SceneManager::Get().IsSceneShown("DragonGrow")) Net::CloseScene("DragonGrow");
}

// A purchase whose reply was lost shows, once the Retry's relogin brought the town back, what the
// store gave for it, as an opened box's reward is shown: the list of what the town gained over the
// field, and its currencies floated. The counts are what the town holds beyond what it held when the
// request was lost, so a purse at its cap shows nothing of what it could not take.
void ShowLostPurchase(const LostRequestKeeper::Outcome& outcome) {
    RewardItemList& list = RewardItemList::Get();
    list.Clear();
    for (const TownHoldings::Change& gain : outcome.Gains()) list.Add(gain.kind, gain.id, gain.count);
    outcome.FloatCurrencyGains();
    Net::OpenScene(kCompleteScene);
}

}  // namespace

int HandleShopBuyNPlace(const ShopReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status != 0) return ShowPopupForStatus(kPlacePopups, status) ? 0 : status;
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* info = data ? data->GetObject("FOBJECT_INFO") : nullptr;
    TownObject* own = MyTown();
    const int32_t number = info && own ? own->ReadNewFieldObjectNumber(*info) : -1;
    if (number < 1) return AbandonPlacement(field);
    std::unique_ptr<FieldObjectData> record = LoadFieldObject(*info);
    // A new building produces from the start the server stored; a row without one from now.
    if (FindMasterRow(&DataManager::harvests, record->masterObjectId) != nullptr &&
        !ReadSecondsAsMs(*info, "LAST_HARVEST", record->lastHarvestMs))
        record->lastHarvestMs = GetServerTimeMs();
    if (record->HasMasterTag("/research/")) ResearchTrailTable::Get().AddBuilding(number, 0);
    own->fieldObjects[number] = std::move(record);
    own->ApplyStatusArray(*data);
    field.placement().CommitPurchasedObject(number, -1);
    const int32_t currency = data->GetInt("CURRENCY_TYPE");
    const int32_t amount = data->GetInt("CURRENCY_AMOUNT");
    own->ApplyCurrencySpent(currency, amount, number);
    ReportCashPurchase(currency, amount, ItemName(data->GetInt("SHOP_ID")));
    ShowTutorial(kMainFieldSceneName);
    CountLimitedPurchase(*data);
    return 0;
}

int HandleShopBuyNPlaceDragon(const ShopReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        if (!ShowPopupForStatus(kDragonPopups, status)) return status;
        if (status == kDragonSlotsFull) field.placement().EndPlacement();
        return 0;
    }
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* dragonInfo = data ? data->GetObject("DRAGON_INFO") : nullptr;
    const PropertyTree* lairInfo = data ? data->GetObject("FOBJECT_INFO") : nullptr;
    TownObject* own = MyTown();
    const int32_t dragonNo = dragonInfo && own ? own->ReadNewDragonNumber(*dragonInfo) : -1;
    const int32_t lairNo = lairInfo && own ? own->ReadNewFieldObjectNumber(*lairInfo) : -1;
    if (dragonNo < 1 || lairNo < 1) {
        field.hud().RefreshMuseumIndicator();
        return AbandonPlacement(field);
    }
    auto dragon = std::make_unique<DragonData>();
    dragon->Load(*dragonInfo);
    own->dragons[dragonNo] = std::move(dragon);
    own->fieldObjects[lairNo] = LoadFieldObject(*lairInfo);
    own->ApplyStatusArray(*data);
    field.placement().CommitPurchasedObject(lairNo, dragonNo);
    const int32_t currency = data->GetInt("CURRENCY_TYPE");
    const int32_t amount = data->GetInt("CURRENCY_AMOUNT");
    own->ApplyCurrencySpent(currency, amount, lairNo);
    if (currency == CURRENCY_CASH) {
        const std::string name = ItemName(data->GetInt("SHOP_ID"));
        std::printf("买了一只：%s", name.c_str());
        ReportCashPurchase(currency, amount, name);
    }
    ShowTutorial(kMainFieldSceneName);
    CountLimitedPurchase(*data);
    PostAccountNotice(AccountNotice::TownDragonAdded);
    field.hud().RefreshMuseumIndicator();
    return 0;
}

int HandleShopBuyNUse(const ShopReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    CloseLoadingOnReturn closeLoading;
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        // The shaking box waits for this reply alone: a refusal of any kind ends it.
        Net::CloseScene(kTreasureScene);
        return ShowPopupForStatus(kUsePopups, status) ? 0 : status;
    }
    const PropertyTree* data = reply.GetObject("D");
    TownObject* own = MyTown();
    if (data == nullptr || own == nullptr) {
        Net::CloseScene(kTreasureScene);
        return kDamagedReply;
    }
    // A damaged effect or gift list is refused whole: no money spent, no purchase counted, no popup
    // promising items that were dropped.
    if (!IsWholeUseReply(*data, false)) {
        Net::CloseScene(kTreasureScene);
        return kDamagedReply;
    }
    const int32_t shopId = data->GetInt("SHOP_ID");
    const PropertyTree* effect = data->GetObject("USE_EFFECT");
    UseOutcome outcome;
    own->ApplyStatusArray(*data);
    ReportCashPurchase(data->GetInt("CURRENCY_TYPE"), data->GetInt("CURRENCY_AMOUNT"), ItemName(shopId));
    CountLimitedPurchase(*data);
    if (effect != nullptr) {
        outcome = ApplyUseEffect(field, *own, *effect, shopId);
    } else if (data->HasKey("GIFT_OBJECT")) {
        outcome.completion = ShopText(7);
        ProcessUseItemPackageStyle(*data, "gift_object");
    }
    UpdateScreensAfterUse(outcome, effect != nullptr);
    return 0;
}

int HandleShopLimitList(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    SceneShopCatalog& shop = SceneShopCatalog::Get();
    if (status != 0) {
        // The catalog waits for this list before it builds a tab: a refusal ends the wait with the
        // table as it is; the server still decides every purchase.
        shop.limitListReceived = true;
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) {
        shop.limitListReceived = true;
        return 0;
    }
    shop.SetLimitList(data->GetObject("LIST"));
    return 0;
}

void RegisterShopReplyHandlers(const ShopReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(ShopBuyNPlace, WithField(field, HandleShopBuyNPlace));
    RegisterReplyHandler(ShopBuyNPlaceDragon, WithField(field, HandleShopBuyNPlaceDragon));
    RegisterReplyHandler(ShopBuyNUse, WithField(field, HandleShopBuyNUse));
    RegisterReplyHandler(ShopLimitList, HandleShopLimitList);
    LostRequestKeeper::Get().RegisterShow(ShopBuyNUse, ShowLostPurchase);
    RegisterEventReplyHandlers();
}
