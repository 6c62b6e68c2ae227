#include "TownEditStore.h"

namespace server {
bool TownEditStore::MoveFieldObject(int64_t account, int64_t objectNo, int x, int y, int dir) {
    StoreStatement update = store_.Query(
        "UPDATE field_object SET pos_x = ?3, pos_y = ?4, dir = ?5 WHERE account_no = ?1 AND object_no = ?2");
    update.Bind(1, account).Bind(2, objectNo).Bind(3, x).Bind(4, y).Bind(5, dir);
    return update.Run() && store_.Changes() > 0;
}

bool TownEditStore::RemoveFieldObject(int64_t account, int64_t objectNo) {
    StoreStatement remove = store_.Query("DELETE FROM field_object WHERE account_no = ?1 AND object_no = ?2");
    return remove.Bind(1, account).Bind(2, objectNo).Run() && store_.Changes() > 0;
}

int TownEditStore::CountDragons(int64_t account, bool stored) {
    StoreStatement read = store_.Query("SELECT COUNT(*) FROM dragon WHERE account_no = ?1 AND stored = ?2");
    return read.Bind(1, account).Bind(2, stored ? 1 : 0).Step() ? static_cast<int>(read.Int(0)) : 0;
}

bool TownEditStore::Away(int64_t account, int64_t dragonNo) {
    StoreStatement read = store_.Query(
        "SELECT 1 FROM research WHERE account_no = ?1 AND dragon_no = ?2 "
        "UNION ALL SELECT 1 FROM tournament WHERE account_no = ?1 AND json_valid(record) "
        "AND json_extract(record, '$.DRAGON_NO') = ?2");
    return read.Bind(1, account).Bind(2, dragonNo).Step();
}

int64_t TownEditStore::FirstStandingDragon(int64_t account, int64_t except) {
    StoreStatement read = store_.Query(
        "SELECT dragon_no FROM dragon WHERE account_no = ?1 AND stored = 0 AND dragon_no <> ?2 "
        "ORDER BY dragon_no LIMIT 1");
    return read.Bind(1, account).Bind(2, except).Step() ? read.Int(0) : -1;
}
}  // namespace server
