#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
void SceneMainField::RefreshHelpPanels() {}
void SceneMainField::LoadFriendProfileImages() {}
void SceneMainField::BuildMedalPanel(int32_t) {}
void SceneMainField::UpdateMedalPanel() {}
