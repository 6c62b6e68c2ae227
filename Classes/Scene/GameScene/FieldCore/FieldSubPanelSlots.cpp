/*
 * Keeps a panel pointer and a shown flag per slot, and sends every show or hide through
 * ShowSubPanel, which plays the animation, updates both visibility and flag, and then calls the
 * holder's OnSubPanelShown. An index out of range is harmless: reads give null or false, and
 * writes do nothing. The pointers are plain ones, so ForgetSubPanels has to run once the panels
 * are gone.
 */
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"

#include "UI/AnimationLibrary.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

bool IsSubPanelIndex(int32_t index) { return index >= 0 && index < kFieldSubPanelCount; }

void ShowTutorialArrowOf(const UIPanel* panel, bool show) {
    ShowIfPresent(SceneManager::FindChildByName(panel, "TutorialArrow", true), show);
}

}  // namespace

void FieldSubPanelSlots::PlayPanelAnimation(Drawable* drawable, const std::string& name, bool animate) {
    drawable->FinishAnimations();
    if (!AnimationLibrary::Get().HasAnimation(name)) return;
    AnimationLibrary::ApplyNamedAnimation(drawable, name);
    if (!animate) drawable->FinishAnimations();
}

void FieldSubPanelSlots::SyncTutorialArrows() {
    for (int32_t index = 0; index < kFieldSubPanelCount; ++index) {
        if (subPanels_[index] != nullptr) ShowTutorialArrowOf(subPanels_[index], subPanelShown_[index]);
    }
}

void FieldSubPanelSlots::ShowSubPanel(int32_t index, bool show, bool animate) {
    UIPanel* panel = GetSubPanel(index);
    if (panel == nullptr) return;
    // Slot 5 plays "Menu5Pop" when shown and "Menu5Push" when hidden.
    PlayPanelAnimation(panel, "Menu" + std::to_string(index) + (show ? "Pop" : "Push"), animate);
    if (show) {
        panel->Show();
    } else if (!animate || !panel->HasAnimations()) {
        // An animated hide leaves the panel visible while it plays; it is hidden here only when
        // animate is false or no animation was started.
        panel->Hide();
    }
    // The flag changes at once, so a panel still animating out already counts as hidden.
    subPanelShown_[index] = show;
    ShowTutorialArrowOf(panel, show);
    OnSubPanelShown(index, show, animate);
}

void FieldSubPanelSlots::CloseAllSubPanels() {
    // Panels already hidden go through this too, so OnSubPanelShown runs for every filled slot.
    for (int32_t index = 0; index < kFieldSubPanelCount; ++index) ShowSubPanel(index, false, false);
}

UIPanel* FieldSubPanelSlots::GetSubPanel(int32_t index) const {
    return IsSubPanelIndex(index) ? subPanels_[index] : nullptr;
}

bool FieldSubPanelSlots::IsSubPanelShown(int32_t index) const {
    return IsSubPanelIndex(index) && subPanelShown_[index];
}

UIElement* FieldSubPanelSlots::FindHudWidget(std::string_view name) const {
    // The first match in slot order wins when several panels hold a widget of that name.
    for (UIPanel* panel : subPanels_) {
        if (panel == nullptr) continue;
        if (panel->GetName() == name) return panel;
        if (UIElement* found = SceneManager::FindChildByName(panel, name, true)) return found;
    }
    return SceneManager::FindChildByName(&scene_, name, true);
}

void FieldSubPanelSlots::SetSubPanel(int32_t index, UIPanel* panel) {
    if (!IsSubPanelIndex(index)) return;
    subPanels_[index] = panel;
}

void FieldSubPanelSlots::ForgetSubPanels() {
    subPanels_.fill(nullptr);
    subPanelShown_.fill(false);
}
