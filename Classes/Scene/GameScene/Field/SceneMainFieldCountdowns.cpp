#include "Scene/GameScene/Field/SceneMainField.h"

// PLACEHOLDER: filled by the fieldballoons branch.
void SceneMainField::UpdateEnergyReadout() {}
void SceneMainField::UpdateResearchCountdown() {}
void SceneMainField::UpdateObjectCountdown() {}
