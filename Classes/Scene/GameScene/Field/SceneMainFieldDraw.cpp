#include "Scene/GameScene/Field/SceneMainField.h"

void SceneMainField::OnDraw(UIPoint /*offset*/) {}
