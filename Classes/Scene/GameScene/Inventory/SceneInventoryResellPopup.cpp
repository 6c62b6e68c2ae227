#include "Scene/GameScene/Inventory/SceneInventoryResellPopup.h"

#include <algorithm>
#include <cstdint>

#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellCompletePopup.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"

namespace inventory_resale {
// A direct child of the main panel: the item box inside it has a "txt_count" badge of its own.
UIElement* InMain(const Scene& scene, std::string_view name) {
    const UIElement* main = scene.GetChild("pnl_main");
    return main != nullptr ? main->GetChild(name) : nullptr;
}
}  // namespace inventory_resale

SceneInventoryResellPopup::SceneInventoryResellPopup() : Scene(kName) {}

void SceneInventoryResellPopup::SetItem(int32_t itemKind, int32_t id, int32_t count) {
    kind = itemKind;
    itemId = id;
    heldCount = std::max(count, 1);
    chosenCount = heldCount;
}

void SceneInventoryResellPopup::OnInit() {
    sent_ = false;
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

// A refused sale leaves the popup open: once "Loading" is gone the player may offer again.
void SceneInventoryResellPopup::OnUpdate() {
    if (sent_ && !SceneManager::Get().IsSceneShown("Loading")) sent_ = false;
}

void SceneInventoryResellPopup::BuildUI() {
    using namespace inventory_resale;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    if (auto* box = dynamic_cast<UIPanel*>(InMain(*this, "pnl_item"))) {
        RewardItemList::Get().SetItemBoxImage(box, kind, itemId, heldCount, false, false, false, nullptr, -1,
                                              -1, 1.0f);
    }
    // Read at every opening: a price kept from an earlier item would be offered for this one.
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, itemId);
    unitPrice = row != nullptr ? row->sell_currency_amount : 0;
    RefreshCount();
    RefreshPrice();
}

void SceneInventoryResellPopup::RefreshCount() {
    using namespace inventory_resale;
    if (UIElement* text = InMain(*this, "txt_count")) text->SetText(std::to_string(chosenCount));
}

void SceneInventoryResellPopup::RefreshPrice() {
    using namespace inventory_resale;
    if (UIElement* text = InMain(*this, "txt_price")) text->SetText(std::to_string(TotalPrice()));
}

int32_t SceneInventoryResellPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "btn_minus") {
        chosenCount = chosenCount - 1 > 0 ? chosenCount - 1 : 1;
    } else if (name == "btn_plus") {
        chosenCount = chosenCount < heldCount ? chosenCount + 1 : heldCount;
    } else if (name == "btn_cancel") {
        SceneManager::Get().CloseScene(kName);
        return 1;
    } else if (name == "btn_ok") {
        Sell();
        return 1;
    } else {
        return 1;
    }
    RefreshCount();
    RefreshPrice();
    return 1;
}

void SceneInventoryResellPopup::Sell() {
    // One sale per opening: the popup stays until the reply, and a second OK must not sell twice.
    if (sent_) return;
    const int64_t total = TotalPrice();
    if (total > INT32_MAX) {
        LogPrintf("InventoryResellPopup: price %lld past the request's range\n",
                  static_cast<long long>(total));
        return;
    }
    if (RequestInvenSell(kind, itemId, chosenCount, static_cast<int32_t>(total)) != 1) return;
    sent_ = true;
    if (auto* result = SceneManager::Get().GetScene<SceneInventoryResellCompletePopup>(
            SceneInventoryResellCompletePopup::kName)) {
        result->SetResult(kind, itemId, heldCount, chosenCount);
    }
    SceneManager::Get().OpenScene("Loading");
}
