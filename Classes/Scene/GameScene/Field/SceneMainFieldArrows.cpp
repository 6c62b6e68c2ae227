#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldballoons branch.
void SceneMainField::UpdateDragonArrows() {}
void SceneMainField::UpdateObjectArrows() {}
void SceneMainField::RemoveObjectArrows() {}
