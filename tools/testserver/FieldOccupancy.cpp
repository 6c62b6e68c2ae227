/*
 * Decides whether a footprint fits on a town's grid. The constructor loads class sizes and
 * placement from the master table once; each fit check then reads the account's field objects
 * afresh, turns them into two sets of cells, occupied and barred, and tests the candidate's cells
 * against those sets and the unlocked lands. No town's cells are kept between calls, so a check
 * sees what the store holds at that moment.
 */
#include "FieldOccupancy.h"

#include <utility>

#include "FieldWorkStore.h"
#include "ServerCsv.h"
#include "TownStore.h"

namespace server {
namespace {
// A dragon stands on one cell and the next one down the grid (across when turned).
constexpr int kDragonWidth = 1;
constexpr int kDragonHeight = 2;
constexpr int kAnchoredBuilding = 1;  // master_field_object.csv's "overlap"
}  // namespace

FieldOccupancy::FieldOccupancy(const std::string& root) {
    const CsvTable rows = CsvTable::Read(root + "/master_field_object.csv");
    for (size_t i = 0; i < rows.Rows(); ++i) {
        kinds_[static_cast<int>(rows.Int(i, "master_fobject_id"))] = {
            static_cast<int>(rows.Int(i, "width")), static_cast<int>(rows.Int(i, "height")),
            rows.Int(i, "overlap") == kAnchoredBuilding,
            rows.Text(i, "stringid").find("/not_move/") == std::string::npos};
    }
}

// A class the table does not list counts as a 1 x 1 object that is no building. The swap comes
// last: a dragon, 1 x 2, becomes 2 x 1 under direction 1.
FieldOccupancy::Shape FieldOccupancy::ShapeOf(int masterId, int64_t dir) const {
    Shape shape;
    if (masterId == TownStore::kDragonSpotObject) {
        shape = {kDragonWidth, kDragonHeight, false};
    } else if (const auto found = kinds_.find(masterId); found != kinds_.end()) {
        shape = {found->second.width, found->second.height, found->second.building};
    }
    // A size of 0 would give a footprint without cells, and the loops in Fits would then accept it
    // untested.
    if (shape.width < 1) shape.width = 1;
    if (shape.height < 1) shape.height = 1;
    if (dir == 1) std::swap(shape.width, shape.height);
    return shape;
}

bool FieldOccupancy::Movable(int masterId) const {
    const auto found = kinds_.find(masterId);
    return found == kinds_.end() || found->second.movable;
}

FieldOccupancy::Taken FieldOccupancy::TakenCells(GameStore& store, int64_t account, int64_t except) const {
    Taken taken;
    StoreStatement read = store.Query(
        "SELECT master_id, pos_x, pos_y, dir FROM field_object WHERE account_no = ?1 AND object_no <> ?2");
    read.Bind(1, account).Bind(2, except);
    while (read.Step()) {
        const Shape shape = ShapeOf(static_cast<int>(read.Int(0)), read.Int(3));
        const int left = static_cast<int>(read.Int(1)), top = static_cast<int>(read.Int(2));
        // The centre rounds towards the higher cell for even sizes: 3 x 3 and 2 x 2 at (10, 10)
        // both give (11, 11), from 23 / 2 and 22 / 2.
        if (shape.building) taken.occupied.insert(Centre(left, top, shape));
        for (int dy = 0; dy < shape.height; ++dy) {
            for (int dx = 0; dx < shape.width; ++dx)
                (shape.building ? taken.barred : taken.occupied).insert({left + dx, top + dy});
        }
    }
    return taken;
}

bool FieldOccupancy::DragonFits(GameStore& store, int64_t account, int64_t x, int64_t y, int64_t dir) const {
    return Fits(store, account, TownStore::kDragonSpotObject, x, y, dir);
}

bool FieldOccupancy::Fits(GameStore& store, int64_t account, int masterId, int64_t x, int64_t y, int64_t dir,
                          int64_t except) const {
    // Tested in 64 bits, before the casts below narrow the corner to int.
    if (!IsDirection(dir) || x < 0 || y < 0 || x >= kGridCells || y >= kGridCells) return false;
    const Shape placed = ShapeOf(masterId, dir);
    const int left = static_cast<int>(x), top = static_cast<int>(y);
    const Taken taken = TakenCells(store, account, except);
    FieldWorkStore lands(store);
    for (int dy = 0; dy < placed.height; ++dy) {
        for (int dx = 0; dx < placed.width; ++dx) {
            const Cell cell{left + dx, top + dy};
            // The check above covers only the corner: a width of 2 at x = 43 reaches 44 and is
            // refused here.
            if (cell.first >= kGridCells || cell.second >= kGridCells || taken.occupied.count(cell) > 0 ||
                (!placed.building && taken.barred.count(cell) > 0) ||
                !lands.HasTileGroup(account, LandOf(cell.first, cell.second)))
                return false;
        }
    }
    // The loop kept the new building off the others' centres; this keeps its own centre off their
    // footprints.
    return !placed.building || taken.barred.count(Centre(left, top, placed)) == 0;
}

bool FieldOccupancy::StandsFree(GameStore& store, int64_t account, int64_t objectNo) const {
    StoreStatement read = store.Query(
        "SELECT master_id, pos_x, pos_y, dir FROM field_object WHERE account_no = ?1 AND object_no = ?2");
    if (!read.Bind(1, account).Bind(2, objectNo).Step()) return false;
    // The object's own number is left out, or its stored row would block it.
    return Fits(store, account, static_cast<int>(read.Int(0)), read.Int(1), read.Int(2), read.Int(3),
                objectNo);
}
}  // namespace server
