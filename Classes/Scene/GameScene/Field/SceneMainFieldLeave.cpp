#include "Scene/GameScene/Field/SceneMainField.h"

void SceneMainField::OnHide() {}
void SceneMainField::OnRelease() { Scene::OnRelease(); }
