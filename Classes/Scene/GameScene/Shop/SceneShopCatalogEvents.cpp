// The shop's taps (tabs, the info overlay, buy taps, the exit, the list's scroll save) and the
// answers of the popups it raises for itself.
#include <algorithm>
#include <string_view>

#include "App/Clock.h"
#include "App/DateUtil.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"

namespace {

using shop_catalog::HasTag;

constexpr std::string_view kTabLayerPrefix = "Tab_Layer_ShopCatalog_";
constexpr std::string_view kInfoPrefix = "InfoButton_ShopCatalog";
constexpr std::string_view kBuyPrefix = "BuyButton_ShopCatalog";

std::string Text(const char* key) { return ::GetText(key); }

// The number after a prefix and its separator; 0 when the name ends before it.
int32_t NumberAfter(const std::string& name, size_t prefixLength) {
    return name.size() > prefixLength
               ? SceneShopCatalog::LeadingNumber(std::string_view(name).substr(prefixLength))
               : 0;
}

bool OnSaleNow(const ShopMasterRecord& row) {
    const int64_t now = GetServerTimeSeconds();
    const int64_t start = ParseDateTime(row.start_date);
    const int64_t end = ParseDateTime(row.end_date);
    return !((start != -1 && now < start) || (end != -1 && now > end));
}

}  // namespace

int32_t SceneShopCatalog::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    // The exit always works: a limit list that never comes must not shut the player in.
    if (event == kEventClick && name == "ExitButton_ShopCatalog") {
        SceneManager::Get().ReplaceScene("MainField");
        return 1;
    }
    UIScrollablePanel* panel = GetTabPanel(startTab);
    if (panel == nullptr) return 1;
    if (event == kEventMove) {
        if (name == "ScrollPanel_ShopCatalog") savedScroll[startTab] = panel->GetScrollOffset().x;
        return 1;
    }
    if (event != kEventClick) return 1;
    if (name.starts_with(kTabLayerPrefix)) {
        if (shownInfoId != -1) RemoveInfoUnit();
        if (name.size() > kTabLayerPrefix.size()) {
            const char digit = name[kTabLayerPrefix.size()];
            const int32_t tab = digit >= '0' && digit <= '9' ? digit - '0' : -1;
            if (tab >= 0 && tab < kTabCount && tab != startTab) SelectTab(tab);
        }
    } else if (name.starts_with(kInfoPrefix)) {
        ToggleInfo(NumberAfter(name, kInfoPrefix.size() + 1));
    } else if (name.starts_with(kBuyPrefix)) {
        BuyTap(NumberAfter(name, kBuyPrefix.size() + 1));
    }
    return 1;
}

// The info unit may hold the very button whose tap is being handled: it leaves the tree now and
// is freed after this pass.
void SceneShopCatalog::RemoveInfoUnit() {
    if (UIScrollablePanel* panel = GetTabPanel(startTab)) Retire(panel->RemoveChild("InfoUnit_ShopCatalog"));
}

void SceneShopCatalog::ToggleInfo(int32_t shopId) {
    if (shownInfoId != -1) RemoveInfoUnit();
    if (shownInfoId == shopId) {
        shownInfoId = -1;
        return;
    }
    UIScrollablePanel* panel = GetTabPanel(startTab);
    const DataManager* data = GetDataManager();
    const auto row = data->shopItems.find(shopId);
    // A card the town's level still locks carries "_d" after its id; its "?" tells what it is all the same.
    const std::string slot = "Slot_ShopCatalog_" + std::to_string(shopId);
    const UIElement* unit = panel ? panel->GetChild(slot) : nullptr;
    const bool locked = unit == nullptr && panel != nullptr && panel->GetChild(slot + "_d") != nullptr;
    if (locked) unit = panel->GetChild(slot + "_d");
    // Each tab's cards take information of their own size, known by one name wherever it came from.
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kSceneName, InfoTemplate(startTab));
    if (made != nullptr) made->SetName("InfoUnit_ShopCatalog");
    auto* info = dynamic_cast<UIPanel*>(made.get());
    if (unit != nullptr && info != nullptr && row != data->shopItems.end()) {
        // Over the card, moved up as far as it takes to stay whole inside the list.
        const int32_t lowest = std::max(0, panel->GetSize().height - info->GetSize().height);
        info->SetPosition(unit->GetPosition().x, std::min(unit->GetPosition().y, lowest));
        info->SetRender(true);
        if (UIElement* w = info->GetChild("unit_name")) w->SetText(row->second.script);
        if (UIElement* w = info->GetChild("desc_text")) w->SetText(row->second.desc);
        UIElement* price = info->GetChild("unit_price");
        if (row->second.string_id.find("/cash_shop/") != std::string::npos) {
            ShowOrHideIfPresent(info->GetChild("price_icon_gold"), false);
            ShowOrHideIfPresent(info->GetChild("price_icon_cash"), false);
            const auto billing = data->billingItems.find(shopId);
            if (price)
                price->SetText(billing != data->billingItems.end() ? billing->second.ios_price_name : "");
        } else if (price != nullptr) {
            price->SetText(
                FormatNumberWithCommas(GameStateManager::Get().GetShopItemPrice(shopId), kNumberPlain));
            ShowOrHideIfPresent(info->GetChild("price_icon_gold"),
                                row->second.currency_type != CURRENCY_CASH);
            ShowOrHideIfPresent(info->GetChild("price_icon_cash"),
                                row->second.currency_type == CURRENCY_CASH);
        }
        const std::string id = std::to_string(shopId);
        UIElement* buy = info->GetChild("BuyButton_ShopCatalog");
        if (buy != nullptr) {
            buy->SetTag("BuyButton_ShopCatalog");
            buy->SetName("BuyButton_ShopCatalog_" + id);
        }
        if (UIElement* button = info->GetChild("InfoButton_ShopCatalog")) {
            button->SetTag("InfoButton_ShopCatalog");
            button->SetName("InfoButton_ShopCatalog_" + id);
        }
        if (locked) {
            // The information of a locked card sells nothing: the requirement's plate stands where
            // its buy button would.
            if (buy != nullptr) {
                buy->SetRender(false);
                buy->SetTouchable(false);
            }
            if (std::unique_ptr<UIElement> plate = LockPlate(startTab, row->second.required_town_level))
                info->AddChild(std::move(plate));
        }
        std::string background;
        if (buy != nullptr && IsTreasureBoxGroupItem(shopId, background)) {
            if (UIElement* caption = SceneManager::FindChildByName(buy, "NewText_ShopCatalog_0", true)) {
                caption->SetText(Text("SceneShopCatalog.0000"));
            }
        }
        info->Load();
        panel->AddChild(std::move(made), false);
    }
    shownInfoId = shopId;
}

void SceneShopCatalog::BuyTap(int32_t shopId) {
    if (shownInfoId != -1) RemoveInfoUnit();
    const auto& shop = GetDataManager()->shopItems;
    const auto row = shop.find(shopId);
    if (row == shop.end()) return;
    if (!OnSaleNow(row->second)) {
        SceneManager::Get().ShowBox(OkNotice(Text("SceneShopCatalog.0001")));
        return;
    }
    pendingShopId = shopId;
    if (row->second.object_kind == ShopMasterRecord::kDragonOffer) {
        BuyDragonTap(shopId, row->second);
        return;
    }
    std::string background;
    // The contents list of a treasure box opens only once its screen exists; until then the box
    // is bought like any other item.
    if (IsTreasureBoxGroupItem(shopId, background) && SceneManager::IsSceneRegistered("LottoBoxGroupItems")) {
        SceneLottoBoxGroupItems& preview = SceneLottoBoxGroupItems::Get();
        preview.backPanelName = background;
        preview.shopId = shopId;
        preview.boxItemId = -1;  // the box is the shop row's item
        SceneManager::Get().OpenScene("LottoBoxGroupItems");
        return;
    }
    TryPurchase(shopId);
}

void SceneShopCatalog::BuyDragonTap(int32_t shopId, const ShopMasterRecord& row) {
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return;
    if (town->GetDragonCount() >= town->maxDragon) {
        SceneManager::Get().ShowBox(
            {.message = Text("SceneShopCatalog.0010"),
             .splitMessage = true,
             .buttons = {
                 {.text = Text("SceneShopCatalog.0011"), .target = kSceneName, .command = "GotoBuildShop"},
                 {.text = Text("SceneManager.0001")}}});
        return;
    }
    const int32_t currency = row.currency_type;
    if (currency < CURRENCY_GOLD || currency > CURRENCY_HEART) return;
    const int64_t price = GameStateManager::Get().GetShopItemPrice(shopId);
    const int64_t held = town->HeldCurrency(currency);
    if (held == -1) return;
    if (held >= price) {
        OpenShopDragonNaming(shopId);
    } else {
        OfferCurrencyTab(currency, 2);
    }
}

// The not-enough offer of a currency: message key, then its button's label key, numbered from
// `firstKey` in steps of two per currency (gold, cash, energy, heart).
void SceneShopCatalog::OfferCurrencyTab(int32_t currency, int firstKey) {
    static const char* const kCommands[] = {"GotoGoldShop", "GotoRubyShop", "GotoEnergyShop",
                                            "GotoHeartShop"};
    const int messageKey = firstKey + currency * 2;
    SceneManager::Get().ShowBox({.message = ::GetText("SceneShopCatalog", messageKey),
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("SceneShopCatalog", messageKey + 1),
                                              .target = kSceneName,
                                              .command = kCommands[currency]},
                                             {.text = Text("SceneManager.0001")}}});
}

void SceneShopCatalog::OpenShopDragonNaming(int32_t shopId) {
    FeatureScreenHandoffs::Get().dragons.nameShopDragon(shopId);
    SceneManager::Get().OpenScene("DragonNewName");
}

int32_t SceneShopCatalog::HandlePopupCommand(const std::string& command) {
    struct Switch {
        const char* command;
        const char* word;
        int32_t tab;
    };
    static const Switch kSwitches[] = {{"GotoEnergyShop", "/energy/", 5},
                                       {"GotoHeartShop", "/heart/", 5},
                                       {"GotoRubyShop", "/ruby/", 6},
                                       {"GotoGoldShop", "/gold/", 6},
                                       {"GotoBuildShop", "/dragon_slot_up/", 5}};
    for (const Switch& entry : kSwitches) {
        if (command == entry.command) {
            pathWord = entry.word;
            SelectTab(entry.tab);
            return 1;
        }
    }
    if (command.starts_with("PurchaseCash")) {
        const std::string product = command.size() > 13 ? command.substr(13) : std::string();
        TandrelManager::Get().PurchaseProduct(product, false, -1, 0);
        return 1;
    }
    if (command.starts_with("PurchaseConfirm_")) {
        BuyConfirmed(NumberAfter(command, 16));
        return 1;
    }
    return 0;
}
