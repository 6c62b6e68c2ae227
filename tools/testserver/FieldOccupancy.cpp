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
}  // namespace

FieldOccupancy::FieldOccupancy(const std::string& root) {
    const CsvTable rows = CsvTable::Read(root + "/master_field_object.csv");
    for (size_t i = 0; i < rows.Rows(); ++i) {
        shapes_[static_cast<int>(rows.Int(i, "master_fobject_id"))] = {
            static_cast<int>(rows.Int(i, "width")), static_cast<int>(rows.Int(i, "height"))};
    }
}

FieldOccupancy::Shape FieldOccupancy::ShapeOf(int masterId, int dir) const {
    Shape shape;
    if (masterId == TownStore::kDragonSpotObject) {
        shape = {kDragonWidth, kDragonHeight};
    } else if (const auto found = shapes_.find(masterId); found != shapes_.end()) {
        shape = found->second;
    }
    if (shape.width < 1) shape.width = 1;
    if (shape.height < 1) shape.height = 1;
    if (dir == 1) std::swap(shape.width, shape.height);
    return shape;
}

bool FieldOccupancy::DragonFits(GameStore& store, int64_t account, int x, int y, int dir) const {
    return ObjectFits(store, account, TownStore::kDragonSpotObject, x, y, dir);
}

bool FieldOccupancy::ObjectFits(GameStore& store, int64_t account, int masterId, int x, int y, int dir) const {
    std::set<Cell> taken;
    StoreStatement read =
        store.Query("SELECT master_id, pos_x, pos_y, dir FROM field_object WHERE account_no = ?1");
    read.Bind(1, account);
    while (read.Step()) {
        const Shape shape = ShapeOf(static_cast<int>(read.Int(0)), static_cast<int>(read.Int(3)));
        const int left = static_cast<int>(read.Int(1)), top = static_cast<int>(read.Int(2));
        for (int dy = 0; dy < shape.height; ++dy) {
            for (int dx = 0; dx < shape.width; ++dx) taken.insert({left + dx, top + dy});
        }
    }
    FieldWorkStore lands(store);
    const Shape placed = ShapeOf(masterId, dir);
    for (int dy = 0; dy < placed.height; ++dy) {
        for (int dx = 0; dx < placed.width; ++dx) {
            const int cx = x + dx, cy = y + dy;
            if (cx < 0 || cy < 0 || cx >= kGridCells || cy >= kGridCells || taken.count({cx, cy}) > 0 ||
                !lands.HasTileGroup(account, LandOf(cx, cy)))
                return false;
        }
    }
    return true;
}
}  // namespace server
