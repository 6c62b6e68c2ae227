#include "Scene/GameScene/Inventory/SceneInventoryResellCompletePopup.h"

#include <algorithm>
#include <cstdint>

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

SceneInventoryResellCompletePopup::SceneInventoryResellCompletePopup() : Scene(kName) {}

void SceneInventoryResellCompletePopup::SetResult(int32_t itemKind, int32_t id, int32_t held, int32_t sold) {
    kind = itemKind;
    itemId = id;
    heldCount = held;
    soldCount = sold;
    // Figures of this sale only: an object without a master row shows no name and no price rather
    // than the previous sale's.
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, id);
    totalPrice = row != nullptr ? static_cast<int64_t>(row->sell_currency_amount) * sold : 0;
    currency = row != nullptr ? row->sell_currency_type : CURRENCY_GOLD;
    takenPrice = -1;
    name = row != nullptr ? row->name : std::string();
}

void SceneInventoryResellCompletePopup::TakeProceeds(TownObject& own) {
    // The sale request carries the price as a 32-bit number, so a sent sale's price fits one.
    const auto price = static_cast<int32_t>(std::min<int64_t>(totalPrice, INT32_MAX));
    takenPrice = 0;
    own.TakeReward(OBJECT_KIND_CURRENCY, currency, price, -1, [this](int32_t taken) { takenPrice = taken; });
}

std::string SceneInventoryResellCompletePopup::Message() const {
    const int64_t gained = takenPrice >= 0 ? takenPrice : totalPrice;
    const auto shown = static_cast<int32_t>(std::min<int64_t>(gained, INT32_MAX));
    // A full purse keeps only part of the price, or none: the result says so rather than promise it.
    const char* text = gained < totalPrice ? "SceneInventoryResellCompletePopup.0001"
                                           : "SceneInventoryResellCompletePopup.0000";
    return FormatTextLimited(kMessageLimit, ::GetText(text), name, soldCount, shown);
}

void SceneInventoryResellCompletePopup::OnInit() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    if (const UIElement* main = GetChild("pnl_main")) {
        if (auto* box = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(main, "pnl_item", true))) {
            RewardItemList::Get().SetItemBoxImage(box, kind, itemId, soldCount, false, false, false, nullptr,
                                                  -1, -1, 1.0f);
        }
        if (UIElement* text = SceneManager::FindChildByName(main, "txt_message", true))
            text->SetText(Message());
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

void SceneInventoryResellCompletePopup::OnHide() { RewardItemList::Get().Clear(); }

int32_t SceneInventoryResellCompletePopup::MsgProc(const std::string& widget, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (widget != "btn_ok") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}
