/*
 * Shows the rewards of a present and asks the player to accept or cancel. The opener fills the
 * global RewardItemList and the popup's callerScene, command and senderText before opening it,
 * since OnInit builds the widgets from the list and the sender at once. A click on OK passes the
 * command to the caller's OnPopupResult and closes the popup; hiding it wipes the list and the
 * three texts.
 */
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/TextFormat.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"

namespace gift_popup {
constexpr const char* kFrame = "pnl_TreasureCompletePopup";
// The message held 1,024 bytes with its terminator.
constexpr size_t kMessageLimit = 1023;
}  // namespace gift_popup

SceneGiftPopup::SceneGiftPopup() : Scene(kName) { KeptScene<SceneGiftPopup>::Keep(this); }

SceneGiftPopup::~SceneGiftPopup() { KeptScene<SceneGiftPopup>::Forget(this); }

SceneGiftPopup& SceneGiftPopup::Get() { return KeptScene<SceneGiftPopup>::Get(); }

void SceneGiftPopup::Register() { KeptScene<SceneGiftPopup>::Register(kName); }

// A row of n boxes has n - 1 gaps. Three boxes 100 wide on a screen 640 wide take 3 * 100 + 2 * 2
// = 304, so the first starts at (640 - 304) / 2 = 168.
int32_t SceneGiftPopup::FirstBoxX(int32_t screenWidth, int32_t count, int32_t width) {
    return (screenWidth - (count * width + (count - 1) * kBoxGap)) / 2;
}

void SceneGiftPopup::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

// The instance is shared between openings, so values left here could show up in the next one: an
// old sender's name, or a command for a present no longer meant.
void SceneGiftPopup::OnHide() {
    RewardItemList::Get().Clear();
    callerScene.clear();
    command.clear();
    senderText.clear();
}

void SceneGiftPopup::BuildUI() {
    using namespace gift_popup;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate("GiftPopupOkCancel", this);
    RewardItemList& rewards = RewardItemList::Get();
    const int32_t count = rewards.Size();
    // The template's placeholder box makes way for one box per reward.
    RemoveChild("pnl_item");
    const UIElement* frame = GetChild(kFrame);
    int32_t x = 0;
    int32_t y = 0;
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<UIElement> made = manager.CreateUIElement("UtilityUI3", "pnl_item");
        auto* box = dynamic_cast<UIPanel*>(made.get());
        const RewardItem* reward = rewards.Get(i);
        if (box == nullptr || reward == nullptr) continue;
        const int32_t width = box->GetSize().width;
        if (i == 0) {
            y = (frame != nullptr ? frame->GetPosition().y : 0) + kRowTop;
            x = FirstBoxX(ScreenWidth(), count, width);
        }
        // Each box needs a name of its own, as all are made from the same "pnl_item" element.
        const std::string name = "pnl_item_" + std::to_string(i);
        box->SetName(name);
        box->SetTag(name);
        box->SetPosition(x, y);
        rewards.SetRewardItemBoxImage(box, *reward);
        // Ownership is handed over last; until then the box pointer refers to what the unique_ptr
        // holds.
        AddChild(std::move(made), false);
        x += width + kBoxGap;
    }
    UIElement* message = frame != nullptr ? frame->GetChild("txt_message") : nullptr;
    if (!senderText.empty() && message != nullptr)
        message->SetText(FormatTextLimited(kMessageLimit, ::GetText("SceneGiftPopup", 0), senderText));
}

int32_t SceneGiftPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    SceneManager& manager = SceneManager::Get();
    if (name == "btn_ok") {
        // The answer goes first, so that the opener's request and "Loading" are queued before the close.
        Scene* caller = callerScene.empty() ? nullptr : manager.FindScene(callerScene);
        if (caller != nullptr && !command.empty()) caller->OnPopupResult(command);
        manager.CloseScene(kName);
        return 1;
    }
    if (name == "btn_cancel") {
        manager.CloseScene(kName);
        return 1;
    }
    return 0;
}
