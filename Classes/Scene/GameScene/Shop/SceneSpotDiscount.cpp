#include "Scene/GameScene/Shop/SceneSpotDiscount.h"

#include <initializer_list>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Shop/ShopPicture.h"
#include "State/MasterRows.h"
#include "UI/KeptScene.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIStatic.h"

namespace spot_discount {
constexpr const char* kPanel = "Background_SpotDiscountPopup";

UIElement* Widget(const UIElement* panel, const char* name) {
    return panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

void SetTextOf(const UIElement* panel, const char* name, const std::string& text) {
    if (UIElement* widget = Widget(panel, name)) widget->SetText(text);
}

void HideAll(const UIElement* panel, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        ShowOrHideIfPresent(Widget(panel, name), false);
    }
}

// The strike reaches this far past either end of the struck figure.
constexpr int32_t kStrikeOverhang = 4;

// Lays the strike across the regular figure's text, however long the text is; a figure whose text
// cannot be measured keeps the strike where the layout puts it.
void StrikeAcross(UIElement* strike, const UIElement* figure) {
    const auto* text = dynamic_cast<const UIStatic*>(figure);
    if (strike == nullptr || text == nullptr) return;
    const int32_t width = text->GetTextWidth();
    if (width <= 0) return;
    strike->SetPosition(text->GetPosition().x + text->GetTextLeft() - kStrikeOverhang,
                        strike->GetPosition().y);
    strike->SetSize(width + 2 * kStrikeOverhang, strike->GetSize().height);
}
}  // namespace spot_discount

SceneSpotDiscount& SceneSpotDiscount::Get() { return KeptScene<SceneSpotDiscount>::Get(); }

void SceneSpotDiscount::Register() { KeptScene<SceneSpotDiscount>::Register(kName); }

SceneSpotDiscount::SceneSpotDiscount() : Scene(kName) { KeptScene<SceneSpotDiscount>::Keep(this); }

SceneSpotDiscount::~SceneSpotDiscount() { KeptScene<SceneSpotDiscount>::Forget(this); }

const EventBillingItemMasterRecord* SceneSpotDiscount::BillingRow() const {
    return FindMasterRow(&DataManager::eventBillingItems, eventBillingItemId);
}

void SceneSpotDiscount::OnInit() {
    const EventBillingItemMasterRecord* row = BillingRow();
    if (row == nullptr) {
        // Nothing to offer: the screen would show no button to leave it by, so it leaves at once.
        SceneManager::Get().CloseScene(kName);
        return;
    }
    BuildUI(*row);
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneSpotDiscount::BuildUI(const EventBillingItemMasterRecord& row) {
    using namespace spot_discount;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate("SpotDiscountPopup", this);
    const UIElement* panel = GetChild(kPanel);
    SetTextOf(panel, "title", title);
    SetTextOf(panel, "text", text);
    ShopPicture::Put(dynamic_cast<UIPanelImage*>(Widget(panel, "item_image")), "60_cash_06.png");
    price = row.ios_price_name;
    if (!storePriceBefore.empty()) {
        HideAll(panel, {"ruby_before", "ruby_after"});
        SetTextOf(panel, "price_before", storePriceBefore);
        SetTextOf(panel, "price_after", price);
        SetTextOf(panel, "ruby_count", "%" + std::to_string(rubySold));
    } else {
        HideAll(panel, {"price_before", "price_after", "ruby_count"});
        SetTextOf(panel, "ruby_before", "%" + std::to_string(rubyBefore));
        SetTextOf(panel, "ruby_after", "%" + std::to_string(rubySold));
    }
    SetTextOf(panel, "discount_percent", std::to_string(discountRate) + "%");
    StrikeAcross(Widget(panel, "strike_before"),
                 Widget(panel, storePriceBefore.empty() ? "ruby_before" : "price_before"));
    SetTextOf(Widget(panel, "BuyButton_SpotDiscountPopup"), "price", price);
}

// A Buy tap while a store purchase is under way starts nothing: the store takes one at a time.
int32_t SceneSpotDiscount::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "BuyButton_SpotDiscountPopup") {
        const EventBillingItemMasterRecord* row = BillingRow();
        if (row == nullptr) return 1;
        // Rubies the purse could not take are refused before the store charges for them, as the
        // catalog's own ruby rows are: the server would keep them only in the gift box.
        DataManager* data = GetDataManager();
        if (data == nullptr || !data->CheckShopItemCurrencyType(CURRENCY_CASH, rubySold)) {
            SceneManager::Get().ShowBox(OkNotice(::GetText("SceneShopCatalog.0017")));
            return 1;
        }
        TandrelManager::Get().PurchaseProduct(row->ios_item_id, false, eventId, rubySold);
        return 1;
    }
    if (name == "CancelButton_SpotDiscountPopup") {
        if (SceneCustomPopup* confirm =
                SceneManager::Get().GetScene<SceneCustomPopup>(SceneCustomPopup::kName)) {
            confirm->kind = "SpotDiscountConfirmPopup";
            SceneManager::Get().OpenScene(SceneCustomPopup::kName);
        }
        return 1;
    }
    return 0;
}
