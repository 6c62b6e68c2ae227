/*
 * Moves, removes and counts rows of an account's field and dragons, one statement per call.
 */
#include "TownEditStore.h"

namespace server {
bool TownEditStore::MoveFieldObject(int64_t account, int64_t objectNo, int x, int y, int dir) {
    StoreStatement update = store_.Query(
        "UPDATE field_object SET pos_x = ?3, pos_y = ?4, dir = ?5 WHERE account_no = ?1 AND object_no = ?2");
    update.Bind(1, account).Bind(2, objectNo).Bind(3, x).Bind(4, y).Bind(5, dir);
    // An update that matches no row still runs without error, so the change count is what tells an
    // unknown object from a moved one.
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
}  // namespace server
