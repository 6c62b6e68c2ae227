/*
 * Fills a reward popup when it opens and closes it on the OK click. OnInit builds the template,
 * lets RewardBoxRow lay out the boxes, and uses the kinds it returns to pick the message through
 * the subclass's MessageKey; OnHide then empties the shared list those boxes stand for.
 */
#include "Scene/GameScene/Shop/SceneRewardListPopup.h"

#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"

namespace reward_list_popup {
constexpr const char* kPanel = "pnl_TreasureCompletePopup";
}  // namespace reward_list_popup

// Only the pointer to templateName is kept, so the text must outlive the scene; a string literal
// does.
SceneRewardListPopup::SceneRewardListPopup(const char* name, const char* templateName, bool withBackdrop)
    : Scene(name), templateName_(templateName), withBackdrop_(withBackdrop) {}

void SceneRewardListPopup::OnInit() {
    SceneManager& manager = SceneManager::Get();
    if (withBackdrop_) AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(templateName_, this);
    const UIElement* panel = GetChild(reward_list_popup::kPanel);
    // The row is built before the message because MessageKey needs the kinds found while building
    // it.
    const RewardBoxRow::Kinds kinds = RewardBoxRow::Build(*this, panel);
    if (UIElement* text =
            panel != nullptr ? SceneManager::FindChildByName(panel, "txt_message", true) : nullptr)
        text->SetText(::GetText(MessageKey(kinds)));
    vesk::SoundManager::Get().PlaySound("Sound_UI_035", false);
}

void SceneRewardListPopup::OnHide() { RewardItemList::Get().Clear(); }

// Events other than a click return 1, a click on any widget but btn_ok returns 0.
int32_t SceneRewardListPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name != "btn_ok") return 0;
    SceneManager::Get().CloseScene(GetName());
    return 1;
}

// Only the end of the "popup" motion hides ani_popup; the result is false either way.
bool SceneRewardListPopup::OnAnimationEnd(Drawable* animated) {
    const auto* sprite = dynamic_cast<const Sprite*>(animated);
    if (sprite == nullptr || sprite->GetCurrentMotion().name != "popup") return false;
    const UIElement* panel = GetChild(reward_list_popup::kPanel);
    if (UIElement* effect =
            panel != nullptr ? SceneManager::FindChildByName(panel, "ani_popup", true) : nullptr)
        effect->Hide();
    return false;
}
