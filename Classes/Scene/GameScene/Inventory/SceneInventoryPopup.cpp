/*
 * Asks the player to confirm a use and passes a yes on to the inventory scene. SetItem and
 * SetMessage have to come before the opening, because OnInit copies their values into the widgets
 * once. The popup sends nothing itself: it hands over the "UseItem" command and closes, whatever
 * becomes of it.
 */
#include "Scene/GameScene/Inventory/SceneInventoryPopup.h"

#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "UI/SceneManager.h"

SceneInventoryPopup::SceneInventoryPopup() : Scene(kName) {}

SceneInventoryPopup::~SceneInventoryPopup() = default;

// The whole record is reset first, so no other field keeps a value from an earlier item.
void SceneInventoryPopup::SetItem(int32_t kind, int32_t id, int32_t count) {
    if (!item_) item_ = std::make_unique<RewardItem>();
    *item_ = RewardItem();
    item_->kind = kind;
    item_->id = id;
    item_->count = count;
}

void SceneInventoryPopup::OnInit() {
    // The scene can be opened again, so the answer of the last opening must not block this one.
    answered_ = false;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    UIElement* frame = GetChild("msg_inventory_popup");
    if (frame != nullptr) {
        auto* box = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(frame, "pnl_item", true));
        // Without an item the box keeps its template look, but the message is still set.
        if (box != nullptr && item_) {
            RewardItemList::Get().SetItemBoxImage(box, item_->kind, item_->id, item_->count, true, false,
                                                  false, nullptr, -1, -1, 1.0f);
        }
        if (UIElement* text = SceneManager::FindChildByName(frame, "txt_message", true))
            text->SetText(message_);
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

// The item lasts for one opening, while message_ stays until it is replaced.
void SceneInventoryPopup::OnHide() { item_.reset(); }

int32_t SceneInventoryPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    // One answer per opening: a second tap before the close is carried out must not use a second item.
    if (event != kEventClick || answered_) return 1;
    if (name == "btn_yes") {
        answered_ = true;
        if (SceneInventory* inventory = GetSceneInventory()) inventory->OnPopupResult("UseItem");
        SceneManager::Get().CloseScene(kName);
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
    } else if (name == "btn_no") {
        answered_ = true;
        SceneManager::Get().CloseScene(kName);
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
    }
    // Clicks on other widgets leave answered_ unset, so the question stays open.
    return 1;
}
