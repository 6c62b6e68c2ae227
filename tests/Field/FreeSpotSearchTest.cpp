// The free-spot search of a new object: the four neighbours from the chosen side, then the rings.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Scene/GameScene/Field/FreeSpotSearch.h"

namespace {

constexpr GridSize kTown{44, 44};

// A grid in which the listed cells are taken (or, with freeOnly, the only free ones).
struct Occupancy {
    std::set<GridCell> cells;
    bool freeOnly = false;
    bool Fits(GridCell c) const {
        if (c.x < 0 || c.y < 0 || c.x >= kTown.width || c.y >= kTown.height) return false;
        return cells.contains(c) == freeOnly;
    }
};

struct SearchCase {
    const char* name;
    GridCell start;
    int32_t direction;
    Occupancy grid;
    std::optional<GridCell> expected;
};

TEST(FreeSpotSearch, FindsTheFirstFreeCellInSearchOrder) {
    const std::set<GridCell> neighbours{{20, 19}, {21, 20}, {20, 21}, {19, 20}};
    const std::vector<SearchCase> cases = {
        {"start cell free, its four neighbours taken", {20, 20}, 3, {neighbours}, GridCell{20, 20}},
        {"direction 3, east free: east even though the start is free", {20, 20}, 3, {}, GridCell{21, 20}},
        {"direction 0, north taken: east next", {20, 20}, 0, {{{20, 19}}}, GridCell{21, 20}},
        {"direction 1, south taken: west next", {20, 20}, 1, {{{20, 21}}}, GridCell{19, 20}},
        {"direction 2, west taken: north next", {20, 20}, 2, {{{19, 20}}}, GridCell{20, 19}},
        {"ring 1: the row above before the left column",
         {20, 20},
         3,
         {{{21, 19}, {19, 21}}, true},
         GridCell{21, 19}},
        {"ring 2 when ring 1 is full", {20, 20}, 3, {{{22, 18}}, true}, GridCell{22, 18}},
        // The far corner: the rings reach every edge, not only the right and bottom ones.
        {"start (43, 43), only (0, 0) free", {43, 43}, 3, {{{0, 0}}, true}, GridCell{0, 0}},
        {"start (0, 0), only (43, 43) free", {0, 0}, 3, {{{43, 43}}, true}, GridCell{43, 43}},
        {"start (43, 0), only (0, 43) free", {43, 0}, 3, {{{0, 43}}, true}, GridCell{0, 43}},
        {"no free cell", {20, 20}, 3, {{}, true}, std::nullopt},
    };
    for (const SearchCase& c : cases) {
        const auto found =
            FindFreeSpot(c.start, c.direction, kTown, [&](GridCell cell) { return c.grid.Fits(cell); });
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

TEST(FreeSpotSearch, TestsNeighboursThenRingRowsAndColumnsInOrder) {
    std::vector<GridCell> tested;
    FindFreeSpot({5, 5}, 3, kTown, [&](GridCell cell) {
        tested.push_back(cell);
        return false;
    });
    const std::vector<GridCell> firstTests = {
        // Neighbours from east in the cycle 3, 1, 2, 0, and east again.
        {6, 5},
        {5, 6},
        {4, 5},
        {5, 4},
        {6, 5},
        // Ring 1: the start's row, the row above, the row below (x falling), left and right columns (y
        // rising).
        {6, 5},
        {5, 5},
        {4, 5},
        {6, 4},
        {5, 4},
        {4, 4},
        {6, 6},
        {5, 6},
        {4, 6},
        {4, 4},
        {4, 5},
        {4, 6},
        {6, 4},
        {6, 5},
        {6, 6},
    };
    ASSERT_GE(tested.size(), firstTests.size());
    EXPECT_EQ(std::vector<GridCell>(tested.begin(), tested.begin() + firstTests.size()), firstTests);
    // Nothing outside the grid is tested by the rings.
    for (size_t i = 5; i < tested.size(); ++i) {
        EXPECT_TRUE(tested[i].x >= 0 && tested[i].y >= 0 && tested[i].x < 44 && tested[i].y < 44) << i;
    }
}

}  // namespace
