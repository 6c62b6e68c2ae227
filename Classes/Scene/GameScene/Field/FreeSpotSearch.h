#pragma once
// Where a new object goes on the town field: the first cell that fits, searched outward from a start
// cell, first its four neighbours from a chosen side, then square rings of growing size.
#include <cstdint>
#include <functional>
#include <optional>

#include "Scene/GameScene/Field/IsoGrid.h"

// Sides of a cell, as the first side tried: 0 (x, y-1), 3 (x+1, y), 1 (x, y+1), 2 (x-1, y); the
// sides follow in that cycle from the given one, and the first side is tried again at the end.
// The rings reach every edge of the grid from any start cell inside it. Null when no cell fits.
std::optional<GridCell> FindFreeSpot(GridCell start, int32_t direction, GridSize grid,
                                     const std::function<bool(GridCell)>& fits);
