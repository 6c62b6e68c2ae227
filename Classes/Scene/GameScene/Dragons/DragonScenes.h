#pragma once
#include "Scene/GameScene/Dragons/SceneDragonList.h"
// Registers the dragon screens ("DragonList", "DragonInfo", "DragonGrow") with the scene manager
// and the dragon retire popups with the custom popup; the start-up calls it before the scene
// manager starts.

// The dragon list is handed the town field's views.
void RegisterDragonScenes(const DragonListViews& field);
