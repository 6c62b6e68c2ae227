#include "Scene/GameScene/Field/SceneMainField.h"

void SceneMainField::OnUpdate() {}
