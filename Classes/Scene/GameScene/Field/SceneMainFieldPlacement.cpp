#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldupdate branch.
void SceneMainField::SetPendingPlacement(const PendingPlacement& order) { pending = order; }
void SceneMainField::PlacePendingObject(GridCell, int32_t) {}
