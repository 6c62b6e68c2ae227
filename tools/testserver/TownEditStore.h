#pragma once
// What town edit and a sale change of the account's field in the store: objects moved, taken off
// the field and counted, and dragons by where they are.
// Callers hold a StoreTransaction.
#include <cstdint>

#include "GameStore.h"

namespace server {
class TownEditStore {
public:
    explicit TownEditStore(GameStore& store) : store_(store) {}

    // Sets the object's cell and direction; false when the account holds no such object.
    bool MoveFieldObject(int64_t account, int64_t objectNo, int x, int y, int dir);
    // Takes the object off the field; false when the account holds no such object.
    bool RemoveFieldObject(int64_t account, int64_t objectNo);
    // The dragons of the account standing in the town, or kept in its dragon inventory.
    int CountDragons(int64_t account, bool stored);

private:
    GameStore& store_;
};
}  // namespace server
