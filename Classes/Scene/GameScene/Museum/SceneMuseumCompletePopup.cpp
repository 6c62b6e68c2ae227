/*
 * Lists the rewards of a finished chapter over a back screen and empties the shared RewardItemList
 * when hidden. The list must be filled before the popup opens, because OnInit builds the box row
 * once and does not refresh it.
 */
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Common/RewardBoxRow.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "UI/SceneManager.h"

namespace museum_complete {
constexpr const char* kPanel = "pnl_MuseumCompletePopup";
}  // namespace museum_complete

SceneMuseumCompletePopup::SceneMuseumCompletePopup() : Scene(kName) {}

int32_t SceneMuseumCompletePopup::FirstBoxX(int32_t screenWidth, int32_t n, int32_t w) {
    return RewardBoxRow::FirstBoxX(screenWidth, n, w);
}

void SceneMuseumCompletePopup::OnInit() {
    using namespace museum_complete;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    const UIElement* panel = GetChild(kPanel);
    RewardBoxRow::Build(*this, panel);
    // The search runs only with a panel; without one the popup opens with no message.
    if (UIElement* text =
            panel != nullptr ? SceneManager::FindChildByName(panel, "txt_message", true) : nullptr)
        text->SetText(::GetText("SceneMuseumCompletePopup.0001"));
    vesk::SoundManager::Get().PlaySound("Sound_UI_020", false);
}

// Clearing keeps these rewards from turning up in the next screen that shows the shared list.
void SceneMuseumCompletePopup::OnHide() { RewardItemList::Get().Clear(); }

int32_t SceneMuseumCompletePopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    // Other clicks return 0, whereas events that are not clicks return 1.
    if (name != "btn_ok") return 0;
    SceneManager::Get().CloseScene(kName);
    return 1;
}

bool SceneMuseumCompletePopup::OnAnimationEnd(Drawable* animated) {
    museum_look::HidePopupEffect(GetChild(museum_complete::kPanel), animated);
    return false;
}
