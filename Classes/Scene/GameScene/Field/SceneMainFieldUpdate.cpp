#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldupdate branch.
void SceneMainField::OnUpdate() {}
bool SceneMainField::IsIdleForScreenshot() const { return false; }
