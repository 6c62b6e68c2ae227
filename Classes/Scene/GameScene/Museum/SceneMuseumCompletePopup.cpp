#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "UI/SceneManager.h"

namespace museum_complete {
constexpr const char* kPanel = "pnl_MuseumCompletePopup";
constexpr int32_t kRowBelowPanel = 210;
constexpr int32_t kGap = 2;
}  // namespace museum_complete

SceneMuseumCompletePopup::SceneMuseumCompletePopup() : Scene(kName) {}

int32_t SceneMuseumCompletePopup::FirstBoxX(int32_t screenWidth, int32_t n, int32_t w) {
    return (screenWidth + museum_complete::kGap - museum_complete::kGap * n - n * w) / 2;
}

void SceneMuseumCompletePopup::OnInit() {
    using namespace museum_complete;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    RemoveChild("pnl_item");
    RewardItemList& rewards = RewardItemList::Get();
    const int32_t n = rewards.Size();
    const UIElement* panel = GetChild(kPanel);
    int32_t x = 0;
    int32_t y = 0;
    int32_t step = 0;
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<UIElement> made = manager.CreateUIElement("UtilityUI3", "pnl_item");
        auto* box = dynamic_cast<UIPanel*>(made.get());
        const RewardItem* item = rewards.Get(i);
        if (box == nullptr || item == nullptr) continue;
        if (step == 0) {
            y = (panel != nullptr ? panel->GetAbsolutePosition().y : 0) + kRowBelowPanel;
            x = FirstBoxX(ScreenWidth(), n, box->GetSize().width);
            step = box->GetSize().width + kGap;
        }
        const std::string name = "pnl_item_" + std::to_string(i);
        box->SetName(name);
        box->SetTag(name);
        box->SetPosition(x, y);
        rewards.SetRewardItemBoxImage(box, *item);
        AddChild(std::move(made));
        x += step;
    }
    if (UIElement* text = panel != nullptr ? SceneManager::FindChildByName(panel, "txt_message", true) : nullptr)
        text->SetText(::GetText("SceneMuseumCompletePopup.0001"));
    vesk::SoundManager::Get().PlaySound("Sound_UI_020", false);
}

void SceneMuseumCompletePopup::OnHide() { RewardItemList::Get().Clear(); }

int32_t SceneMuseumCompletePopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name != "btn_ok") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}

bool SceneMuseumCompletePopup::OnAnimationEnd(Drawable* animated) {
    museum_look::HidePopupEffect(GetChild(museum_complete::kPanel), animated);
    return false;
}
