#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldscene branch.
void SceneMainField::PlaceFieldObjects() {}
void SceneMainField::PlaceDragonSprites() {}
void SceneMainField::SpawnNPCs() {}
void SceneMainField::RemoveNPCs() {}
void SceneMainField::AddEffectSprite(std::string_view, std::string_view, int32_t, int32_t, bool, bool, float) {}
