#pragma once
// Registers the dragon screens ("DragonList", "DragonInfo", "DragonGrow") with the scene manager
// and the dragon retire popups with the custom popup; the start-up calls it before the scene
// manager starts.

struct FieldLinks;

// The dragon list is handed the town field's views.
void RegisterDragonScenes(const FieldLinks& field);
