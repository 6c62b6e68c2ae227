#pragma once
// Whether a field object or a dragon may stand on a cell of an account's town field, judged from
// the field objects and the unlocked lands the store holds, by the rule the client's field places
// and moves by, so that a spot the field offers is a spot the server takes:
// - every cell of the footprint inside the 44 x 44 grid and on land the town has unlocked (lands
//   are 9 x 9 cells, the land of a cell being x / 9 + (y / 9) * 100);
// - an anchored building (placement type 1 of master_field_object.csv's "overlap") takes its
//   centre cell and bars its whole footprint to anything but another building's edge: a building
//   may overlap another's footprint as long as its cells miss the other's centre and its own
//   centre misses the other's footprint; any other object takes its whole footprint, on no cell
//   another object takes or a building bars;
// - a dragon stands on a spot of its own (class 100), 1 x 2 cells;
// - footprints are the master row's width and height, swapped for a turned object ("DIR" 1); an
//   object faces one of two directions, 0 or 1, and no other direction is stored.
// Coordinates arrive as the request's numbers, unnarrowed, so that a number out of range is
// refused instead of wrapping onto the grid.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "GameStore.h"

namespace server {
class FieldOccupancy {
public:
    explicit FieldOccupancy(const std::string& root);

    // Whether an object of master `masterId` (TownStore::kDragonSpotObject for a dragon) fits with
    // its corner at (x, y) facing `dir` on the account's unlocked land, among its field objects but
    // the one numbered `except` (an object being moved; -1 for none).
    bool Fits(GameStore& store, int64_t account, int masterId, int64_t x, int64_t y, int64_t dir,
              int64_t except = -1) const;
    // The same for a dragon's spot.
    bool DragonFits(GameStore& store, int64_t account, int64_t x, int64_t y, int64_t dir) const;
    // Whether the account's field object of that number stands where it may, among the others: the
    // check of a moved object, after the whole move was stored.
    bool StandsFree(GameStore& store, int64_t account, int64_t objectNo) const;
    // Whether objects of the class may be moved at all ("/not_move/" says they may not).
    bool Movable(int masterId) const;
    // The land (tile group) a cell lies on.
    static int LandOf(int x, int y) { return x / kLandCells + (y / kLandCells) * kLandRowStride; }
    static bool IsDirection(int64_t dir) { return dir == 0 || dir == 1; }

    static constexpr int kGridCells = 44;
    static constexpr int kLandCells = 9;
    static constexpr int kLandRowStride = 100;

private:
    struct Kind {
        int width = 1;
        int height = 1;
        bool building = false;  // placement type 1
        bool movable = true;
    };
    struct Shape {
        int width = 1;
        int height = 1;
        bool building = false;
    };
    using Cell = std::pair<int, int>;
    // The cells the objects of a town take, and those its buildings bar.
    struct Taken {
        std::set<Cell> occupied;
        std::set<Cell> barred;
    };

    Shape ShapeOf(int masterId, int64_t dir) const;
    Taken TakenCells(GameStore& store, int64_t account, int64_t except) const;
    static Cell Centre(int x, int y, const Shape& shape) {
        return {(2 * x + shape.width) / 2, (2 * y + shape.height) / 2};
    }

    std::map<int, Kind> kinds_;  // master_fobject_id -> footprint (unturned) and placement
};
}  // namespace server
