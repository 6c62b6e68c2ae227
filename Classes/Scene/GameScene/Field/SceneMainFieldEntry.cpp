#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
void SceneMainField::OnInit() {}
void SceneMainField::OnShow() {}
void SceneMainField::OnSuspend() {}
void SceneMainField::OnResume() {}
