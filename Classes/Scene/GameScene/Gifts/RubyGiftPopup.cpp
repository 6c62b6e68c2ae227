#include "Scene/GameScene/Gifts/RubyGiftPopup.h"

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Graphics/TextureManager.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"

namespace ruby_gift_popup {
// The confirmation held 1,024 bytes with its terminator.
constexpr size_t kTextLimit = 1023;

const BillingItemMasterRecord* ChosenPack() {
    return FindMasterRow(&DataManager::billingItems, SceneRubyGiftMessage::Get().shopId);
}

void Fill(SceneCustomPopup& popup) {
    popup.SetWidgetText("text", RubyGiftConfirmationText());
    // The message is the player's own text: shown as written, never used as a format.
    popup.SetWidgetText("message", SceneRubyGiftMessage::Get().messageText);
    const BillingItemMasterRecord* pack = ChosenPack();
    auto* icon = dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(&popup, "image", true));
    if (pack != nullptr && icon != nullptr)
        icon->SetTexture(TextureManager::GetTexture(pack->gift_icon + ".png"));
}

bool Answer(SceneCustomPopup&, const std::string& name, int32_t event) {
    if (event != kEventClick || name != "OKButton_Popup") return false;
    const BillingItemMasterRecord* pack = ChosenPack();
    // The store runs one purchase at a time: a second tap while this one answers starts nothing.
    // Once its result has come the confirmation stays, so the player may try again or cancel.
    if (pack == nullptr || pack->gift_item_id.empty() ||
        TandrelPlatformIOS::sharedInstance().PurchaseUnderWay())
        return true;
    TandrelManager::Get().PurchaseProduct(pack->gift_item_id, true, -1, 0,
                                          SceneRubyGiftMessage::Get().messageText);
    return true;
}
}  // namespace ruby_gift_popup

void RegisterRubyGiftPopup() {
    SceneCustomPopup::RegisterKind(SceneRubyGiftMessage::kPopupKind,
                                   {ruby_gift_popup::Fill, ruby_gift_popup::Answer, ""});
}

std::string RubyGiftConfirmationText() {
    const BillingItemMasterRecord* pack = ruby_gift_popup::ChosenPack();
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    return FormatTextLimited(ruby_gift_popup::kTextLimit, ::GetText("SceneCustomPopup", 2),
                             pack != nullptr ? pack->gift_name : std::string(),
                             pack != nullptr ? pack->currency_gift_amount : 0,
                             shown != nullptr ? shown->nickname : std::string());
}
