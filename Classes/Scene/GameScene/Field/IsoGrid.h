#pragma once
// The isometric cell grid of the town field: cells are diamonds 72 pixels wide and 36 high in world
// coordinates, shifted by a process-wide origin that the object manager sets with the grid size.
#include <compare>
#include <cstdint>

#include "UI/UIGeometry.h"

struct GridCell {
    int32_t x = 0;
    int32_t y = 0;
    // NOLINTNEXTLINE(modernize-use-nullptr): clang-tidy 14 mistakes the defaulted comparison for a 0 pointer.
    auto operator<=>(const GridCell&) const = default;
};

struct GridSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const GridSize&) const = default;
};

// (0, 0) until the first grid size is set.
GridCell GetGridOrigin();
void SetGridOrigin(GridCell origin);

// The top vertex of the cell's diamond; the cell's centre is 18 pixels below it.
UIPoint GridToScreen(GridCell cell);
// Truncates toward zero, not down (the centre of cell (0, 0) maps to (0, 1)).
GridCell ScreenToGrid(UIPoint world);
