#pragma once
// Whether a field object or a dragon may be set down on a cell of an account's town field, judged
// from the field objects and the unlocked lands the store holds as the client judges a placement:
// inside the 44 x 44 grid, on land the town has unlocked (lands are 9 x 9 cells, the land of a cell being
// x / 9 + (y / 9) * 100), and on no cell an object takes. An anchored building blocks its whole
// footprint and any other object occupies its footprint, and a dragon may stand on neither, so
// every footprint counts; a dragon's spot is 1 x 2. Footprints are master_field_object.csv's width and
// height, swapped for a turned object ("DIR" 1).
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

    // Whether a field object of master `masterId` fits with its corner at (x, y) facing `dir` on
    // the account's unlocked land, among its field objects.
    bool ObjectFits(GameStore& store, int64_t account, int masterId, int x, int y, int dir) const;
    // Whether a dragon fits at (x, y) facing `dir`, likewise.
    bool DragonFits(GameStore& store, int64_t account, int x, int y, int dir) const;
    // The land (tile group) a cell lies on.
    static int LandOf(int x, int y) { return x / kLandCells + (y / kLandCells) * kLandRowStride; }

    // The status every placing action refuses with when what it sets down does not fit.
    static constexpr int kNoRoom = -9;
    static constexpr int kGridCells = 44;
    static constexpr int kLandCells = 9;
    static constexpr int kLandRowStride = 100;

private:
    struct Shape {
        int width = 1;
        int height = 1;
    };
    using Cell = std::pair<int, int>;

    Shape ShapeOf(int masterId, int dir) const;

    std::map<int, Shape> shapes_;  // master_fobject_id -> footprint, unturned
};
}  // namespace server
