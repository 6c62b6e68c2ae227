#pragma once
// One action's transaction on the store: holds the store for the action, begins at construction
// and rolls back at destruction unless committed, so a refused or failed action changes nothing.
// Nested transactions join the outer one.
#include <mutex>

#include "GameStore.h"

namespace server {
class StoreTransaction {
public:
    explicit StoreTransaction(GameStore& store);
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // True when the changes are stored (or, nested, left to the outer transaction).
    bool Commit();

private:
    GameStore& store_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool outer_ = false;
    bool done_ = false;
};
}  // namespace server
