#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
void SceneMainField::OnHide() {}
void SceneMainField::OnRelease() { Scene::OnRelease(); }
