#include "Scene/GameScene/Field/FreeSpotSearch.h"

#include <algorithm>

namespace {

using Fits = std::function<bool(GridCell)>;

// The neighbour on a side and the side tried after it.
struct Side {
    int32_t dx, dy, next;
};
constexpr Side kSides[4] = {{0, -1, 3}, {0, 1, 2}, {-1, 0, 0}, {1, 0, 1}};

std::optional<GridCell> FirstFit(GridCell cell, const Fits& fits) {
    return fits(cell) ? std::optional<GridCell>(cell) : std::nullopt;
}

// The row y from x = gx + r down to gx - r, skipping x outside the grid.
std::optional<GridCell> SearchRow(int32_t gx, int32_t y, int32_t r, int32_t width, const Fits& fits) {
    for (int32_t dx = r; dx >= -r; --dx) {
        const int32_t x = gx + dx;
        if (x < 0 || x >= width) continue;
        if (auto found = FirstFit({x, y}, fits)) return found;
    }
    return std::nullopt;
}

// The column x from y = gy - r up to gy + r, skipping y outside the grid.
std::optional<GridCell> SearchColumn(int32_t x, int32_t gy, int32_t r, int32_t height, const Fits& fits) {
    for (int32_t dy = -r; dy <= r; ++dy) {
        const int32_t y = gy + dy;
        if (y < 0 || y >= height) continue;
        if (auto found = FirstFit({x, y}, fits)) return found;
    }
    return std::nullopt;
}

// Ring r: the start's row, the row above, the row below, the left column, the right column.
std::optional<GridCell> SearchRing(GridCell start, int32_t r, GridSize grid, const Fits& fits) {
    const auto [gx, gy] = start;
    if (gy >= 0)
        if (auto found = SearchRow(gx, gy, r, grid.width, fits)) return found;
    if (gy - r >= 0)
        if (auto found = SearchRow(gx, gy - r, r, grid.width, fits)) return found;
    if (gy + r < grid.height)
        if (auto found = SearchRow(gx, gy + r, r, grid.width, fits)) return found;
    if (gx - r >= 0)
        if (auto found = SearchColumn(gx - r, gy, r, grid.height, fits)) return found;
    if (gx + r < grid.width)
        if (auto found = SearchColumn(gx + r, gy, r, grid.height, fits)) return found;
    return std::nullopt;
}

}  // namespace

std::optional<GridCell> FindFreeSpot(GridCell start, int32_t direction, GridSize grid, const Fits& fits) {
    int32_t side = std::clamp(direction, 0, 3);
    for (int32_t test = 0; test < 5; ++test) {
        const Side& s = kSides[side];
        if (auto found = FirstFit({start.x + s.dx, start.y + s.dy}, fits)) return found;
        side = s.next;
    }
    // The farthest edge in any of the four directions, so that a start near one corner still
    // reaches the free cells at the opposite one.
    const int32_t reach = std::max({grid.width - start.x, grid.height - start.y, start.x, start.y});
    for (int32_t r = 1; r <= reach; ++r) {
        if (auto found = SearchRing(start, r, grid, fits)) return found;
    }
    return std::nullopt;
}
