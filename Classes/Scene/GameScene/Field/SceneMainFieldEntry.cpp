#include "Scene/GameScene/Field/SceneMainField.h"

void SceneMainField::OnInit() {}
void SceneMainField::OnShow() {}
void SceneMainField::OnSuspend() {}
void SceneMainField::OnResume() {}
