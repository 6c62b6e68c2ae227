#include "StoreTransaction.h"

namespace server {
namespace {
// The depth of transactions the current thread has open on the store (the store is used by one
// thread at a time, under its mutex).
thread_local int t_depth = 0;
}  // namespace

StoreTransaction::StoreTransaction(GameStore& store, const std::string& action)
    : store_(store), lock_(store.Mutex()) {
    outer_ = t_depth++ == 0;
    if (outer_) store_.Begin(action);
}

StoreTransaction::~StoreTransaction() {
    if (outer_ && !done_) store_.Rollback();
    --t_depth;
}

bool StoreTransaction::Commit() {
    if (done_) return false;
    done_ = true;
    if (!outer_) return !store_.Failed();
    return store_.Commit();
}
}  // namespace server
