#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
void SceneMainField::OnDraw(UIPoint) {}
