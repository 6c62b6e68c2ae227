/*
 * Converts between cells and world pixels, both ways through one shared origin, so setting it
 * shifts every later conversion.
 */
#include "Scene/GameScene/Field/IsoGrid.h"

#include <cmath>

namespace {
GridCell& Origin() {
    static GridCell origin;
    return origin;
}
}  // namespace

GridCell GetGridOrigin() { return Origin(); }

void SetGridOrigin(GridCell origin) { Origin() = origin; }

UIPoint GridToScreen(GridCell cell) {
    const double a = static_cast<double>(cell.x) + Origin().x;
    const double b = static_cast<double>(cell.y) + Origin().y;
    return {static_cast<int32_t>((a / 2 - b / 2) * 72.0), static_cast<int32_t>((a / 2 + b / 2) * 36.0)};
}

GridCell ScreenToGrid(UIPoint world) {
    const float px = static_cast<float>(world.x);
    const float py = static_cast<float>(world.y);
    // The origin comes off after truncation. With origin (0, 0), world (36, 54) gives 0.5 + 1.5 =
    // 2 and 1.5 - 0.5 = 1, so cell (2, 1).
    return {static_cast<int32_t>(std::trunc(px / 72.0f + py / 36.0f)) - Origin().x,
            static_cast<int32_t>(std::trunc(py / 36.0f - px / 72.0f)) - Origin().y};
}
