// Buying one shop row: the client's checks (slots, caps, currency), the confirmations, and the
// road each row takes (shop/buynuse, the town field's placement, the dragon choice or a store
// purchase). The server decides every purchase; these checks only spare a refused request.
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Shop/KeyedBoxPair.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"

namespace {

using shop_catalog::HasTag;

// The usable-item confirmation and the store confirmation are cut to their buffers' sizes.
constexpr size_t kConfirmBytes = 127;
constexpr size_t kStoreConfirmBytes = 299;

void Refuse(const char* key) { SceneManager::Get().ShowBox(OkNotice(::GetText(key))); }

// Whether a currency row's "currency|amount" fits beside what the purse holds.
bool CurrencyRowFits(DataManager& data, const std::string& stats) {
    const std::vector<std::string_view> pieces = SplitText(stats, '|');
    const int32_t currency = pieces.size() > 0 ? SceneShopCatalog::LeadingNumber(pieces[0]) : 0;
    const int32_t amount = pieces.size() > 1 ? SceneShopCatalog::LeadingNumber(pieces[1]) : 0;
    return data.CheckShopItemCurrencyType(currency, amount);
}

// What the purse holds against the row's price now; kUnknown when it cannot be told.
enum class Purse { kUnknown, kHolds, kShort };
Purse PurseFor(const TownObject& town, int32_t shopId, int32_t currency) {
    if (currency < 0 || currency > 3) return Purse::kUnknown;
    const int64_t price = GameStateManager::Get().GetShopItemPrice(shopId);
    const int64_t held = town.HeldCurrency(currency);
    if (held == -1) return Purse::kUnknown;
    // A price of -1 means "no price known" (a gold slot past the price table): never affordable.
    return price >= 0 && held >= price ? Purse::kHolds : Purse::kShort;
}

// A usable item whose currency yield (a gold pack's gold, a box's richest row) a purse could not
// take is refused before it is asked for, with the words of a currency row: the server refuses it
// too, and its refusal read as "sold out". A package names what would pass its cap in its own
// refusal.
bool YieldRefused(DataManager& data, const ShopMasterRecord& row) {
    const UsableItemMasterRecord* item = FindMasterRow(&DataManager::usableItems, row.object_id);
    if (item != nullptr && !item->package_list.empty()) return false;
    const int64_t price = GameStateManager::Get().GetShopItemPrice(row.shop_id);
    if (row.object_kind != OBJECT_KIND_USABLE_ITEM ||
        data.CurrencyYieldFits(data.UsableItemCurrencyYield(row.object_id), row.currency_type, price))
        return false;
    Refuse("SceneShopCatalog.0017");
    return true;
}

}  // namespace

void SceneShopCatalog::TryPurchase(int32_t shopId) {
    const auto& shop = GetDataManager()->shopItems;
    const auto found = shop.find(shopId);
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (found == shop.end() || town == nullptr) return;
    const ShopMasterRecord& row = found->second;
    // A row the town's level still locks is refused for its level, before any other check: the
    // server refuses it too, and a building would otherwise be set down before the refusal.
    if (shop_catalog::LockedByTownLevel(row, town->level)) {
        SceneManager::Get().ShowBox(
            OkNotice(FormatText(::GetText("SceneShopCatalog.0032"), row.required_town_level)));
        return;
    }
    const GameConstants& constants = GameStateManager::Get().constants;
    if (HasTag(row.string_id, "/dragon_slot_up/")) {
        if (town->maxDragon >= constants.MAX_DRAGON_CNT) {
            Refuse("SceneShopCatalog.0020");
            return;
        }
        if (HasTag(row.string_id, "/gold_dragon_slot/") &&
            town->goldDragonSlotCount >= constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT) {
            Refuse("SceneShopCatalog.0021");
            return;
        }
    }
    if (HasTag(row.string_id, "/cash_shop/")) {
        ConfirmStorePurchase(shopId);
        return;
    }
    // A key is used the moment it is bought, so it needs its box in the bag (a keyed box its key):
    // the player reads so before paying; the server's refusal would only say "sold out".
    if (row.object_kind == OBJECT_KIND_USABLE_ITEM && keyed_box::ShowMissingHalf(row.object_id)) return;
    const int32_t currency = row.currency_type;
    const Purse purse = PurseFor(*town, shopId, currency);
    if (purse == Purse::kUnknown) return;
    // A yield the purse could not take is said before the price: more rubies would not help.
    if (YieldRefused(*GetDataManager(), row)) return;
    if (purse == Purse::kHolds) {
        const int64_t price = GameStateManager::Get().GetShopItemPrice(shopId);
        if (row.object_kind != OBJECT_KIND_USABLE_ITEM) {
            BuyItem(shopId);
            return;
        }
        const std::string message = FormatTextLimited(kConfirmBytes, ::GetText("SceneShopCatalog.0022"),
                                                      FormatNumberWithCommas(price, kNumberPlain),
                                                      GetDataManager()->GetCurrencyName(currency));
        SceneManager::Get().ShowBox({.message = message,
                                     .splitMessage = true,
                                     .buttons = {{.text = ::GetText("SceneShopCatalog.0023"),
                                                  .target = kSceneName,
                                                  .command = "PurchaseConfirm_" + std::to_string(shopId)},
                                                 {.text = ::GetText("SceneManager.0001")}}});
        return;
    }
    OfferCurrencyTab(currency, 24);
    if (SceneManager::Get().IsSceneShown("LottoBoxGroupItems"))
        SceneManager::Get().CloseScene("LottoBoxGroupItems");
}

void SceneShopCatalog::BuyConfirmed(int32_t shopId) {
    const auto found = GetDataManager()->shopItems.find(shopId);
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (found == GetDataManager()->shopItems.end() || town == nullptr) return;
    const int32_t currency = found->second.currency_type;
    const Purse purse = PurseFor(*town, shopId, currency);
    if (purse == Purse::kHolds) BuyItem(shopId);
    if (purse == Purse::kShort) OfferCurrencyTab(currency, 24);
}

void SceneShopCatalog::BuyItem(int32_t shopId) {
    DataManager* data = GetDataManager();
    const auto found = data->shopItems.find(shopId);
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (found == data->shopItems.end() || town == nullptr) return;
    const ShopMasterRecord row = found->second;
    if (HasTag(row.string_id, "/cash_item/")) {
        if (HasTag(row.string_id, "/dragon_select/")) {
            // The dragon choice sends the request once a dragon is chosen.
            SceneShopDragonSelect& chooser = SceneShopDragonSelect::Get();
            chooser.openerName = GetName();
            chooser.shopId = shopId;
            chooser.usableItemId = -1;
            SceneManager::Get().OpenScene("ShopDragonSelect");
            return;
        }
        int32_t boxItem = -1;
        if (row.object_kind == OBJECT_KIND_USABLE_ITEM) {
            const auto item = data->usableItems.find(row.object_id);
            std::string names;
            const bool energyPack =
                item != data->usableItems.end() && item->second.effect_type_string == "energy_pack";
            if (YieldRefused(*data, row)) return;
            if (!energyPack && !data->CheckShopItemRewardOverflow(row.object_id, names)) {
                Refuse("SceneShopCatalog.0013");
                return;
            }
            boxItem = row.object_id;
        }
        // A currency row past its cap is refused as the store's are: the server takes nothing for
        // it, where the hearts bought beside 9,999,950 were asked for and refused.
        if (row.object_kind == OBJECT_KIND_CURRENCY && !CurrencyRowFits(*data, row.stats)) {
            Refuse("SceneShopCatalog.0017");
            return;
        }
        // A box bought from its contents list opens in the treasure popup, which waits for the
        // reply in place of the overlay; both wait only when a request was asked for.
        const bool fromGroupList = boxItem != -1 && SceneManager::Get().IsSceneShown("LottoBoxGroupItems");
        if (RequestShopBuyNUse(shopId, "", "") != 1) return;
        if (!fromGroupList) {
            SceneManager::Get().OpenScene("Loading");
            return;
        }
        SceneManager::Get().CloseScene("LottoBoxGroupItems");
        SceneTreasurePopup::Get().SetTreasureBox(boxItem, -1);
        SceneManager::Get().OpenScene("TreasurePopup");
        return;
    }
    if (!data->IsShopItemUnlocked(shopId)) {
        Refuse("SceneShopCatalog.0014");
        return;
    }
    const auto object = data->fieldObjects.find(row.object_id);
    const bool known = object != data->fieldObjects.end();
    if (row.object_kind == OBJECT_KIND_FIELD_OBJECT && known && object->second.is_limit_building) {
        const auto level = data->townLevels.find(town->level);
        const int32_t available = level != data->townLevels.end() ? level->second.available_fobject_cnt : 0;
        if (town->CountShopBuildings() >= available) {
            Refuse("SceneShopCatalog.0015");
            return;
        }
    }
    if (known && object->second.is_unique && town->CountFieldObjectsOfClass(row.object_id) >= 1) {
        Refuse("SceneShopCatalog.0016");
        return;
    }
    PendingPlacement order;
    order.kind = PendingPlacement::kBoughtBuilding;
    order.shopId = shopId;
    order.masterObjectId = row.object_id;
    order.extraValue = startTab;
    order.width = known ? object->second.width : 1;
    order.height = known ? object->second.height : 1;
    order.dragonNo = -1;
    order.lairNo = -1;
    order.race = 0;
    order.hatchling = 1;
    field_->placement().SetPendingPlacement(order);
    SceneManager::Get().ReplaceScene("MainField");
}

void SceneShopCatalog::ConfirmStorePurchase(int32_t shopId) {
    DataManager* data = GetDataManager();
    const auto found = data->shopItems.find(shopId);
    if (found == data->shopItems.end()) return;
    if (!CurrencyRowFits(*data, found->second.stats)) {
        Refuse("SceneShopCatalog.0017");
        return;
    }
    const auto billing = data->billingItems.find(shopId);
    const std::string product =
        billing != data->billingItems.end() ? billing->second.ios_item_id : std::string();
    const std::string message =
        FormatTextLimited(kStoreConfirmBytes, ::GetText("SceneShopCatalog.0018"), found->second.script);
    SceneManager::Get().ShowBox({.message = message,
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("SceneShopCatalog.0019"),
                                              .target = kSceneName,
                                              .command = "PurchaseCash;" + product},
                                             {.text = ::GetText("SceneManager.0001")}}});
}

// A damaged list (past the table's bounds) leaves the table empty: the tabs still build, and the
// server still decides every purchase.
void SceneShopCatalog::SetLimitList(const PropertyTree* list) {
    limitListReceived = true;
    limits.Load(list);
}
