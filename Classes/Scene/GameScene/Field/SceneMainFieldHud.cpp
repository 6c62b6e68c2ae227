#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* sender) {
    return Scene::MsgProc(name, event, sender);
}
void SceneMainField::OnPopupResult(const std::string&) {}
bool SceneMainField::OnAnimationEnd(Drawable*) { return false; }
void SceneMainField::BuildUI() {}
void SceneMainField::ShowSubPanel(int32_t, bool, bool) {}
void SceneMainField::CloseAllSubPanels() {}
UIPanel* SceneMainField::GetSubPanel(int32_t) const { return nullptr; }
bool SceneMainField::IsSubPanelShown(int32_t) const { return false; }
void SceneMainField::RefreshResourcePanel() {}
void SceneMainField::ProcessFieldEvents() {}
void SceneMainField::SetEditMode(int32_t mode) { fieldMode = mode; lastTouchTimeMs = -1; }
void SceneMainField::SelectObject(uint32_t id) { selectedObjectId = id; }
void SceneMainField::SwitchToolTip(int32_t) {}
void SceneMainField::SetToolTipVisible(std::string_view, bool) {}
void SceneMainField::AnimateCollectionPopup(int32_t, bool) {}
void SceneMainField::RefreshMuseumIndicator() {}
void SceneMainField::ShowNewGiftIndicator(bool) {}
UIElement* SceneMainField::FindHudWidget(std::string_view) const { return nullptr; }
