#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"

// PLACEHOLDER: filled by the fieldballoons branch.
void RanchOnTileObjectInstance::UpdateRecordBalloons() {}
