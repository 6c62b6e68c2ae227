#include "Scene/GameScene/Field/IsoGrid.h"

// PLACEHOLDER: filled by the world branch.
GridCell GetGridOrigin() { return {}; }
void SetGridOrigin(GridCell) {}
UIPoint GridToScreen(GridCell) { return {}; }
GridCell ScreenToGrid(UIPoint) { return {}; }
