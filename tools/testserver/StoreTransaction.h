#pragma once
// One action's transaction on the store: holds the store for the action, takes its write lock
// (BEGIN IMMEDIATE) at construction and rolls back at destruction unless committed, so a refused
// or failed action changes nothing. When the lock cannot be had, or any statement of the action
// fails, the action has failed: nothing more of it runs and it cannot commit. Nested transactions
// join the outer one.
#include <mutex>
#include <string>

#include "GameStore.h"

namespace server {
class StoreTransaction {
public:
    // `action` names the action in the store's log ("shop/buynplace", "auth/create").
    explicit StoreTransaction(GameStore& store, const std::string& action = "");
    ~StoreTransaction();
    StoreTransaction(const StoreTransaction&) = delete;
    StoreTransaction& operator=(const StoreTransaction&) = delete;

    // True when the changes are stored (or, nested, left to the outer transaction); false, with
    // everything rolled back, when the action failed or the commit did.
    bool Commit();
    // Whether the action failed so far (its lock was not had, or a statement failed).
    bool Failed() const { return store_.Failed(); }

private:
    GameStore& store_;
    std::unique_lock<std::recursive_mutex> lock_;
    bool outer_ = false;
    bool done_ = false;
};
}  // namespace server
