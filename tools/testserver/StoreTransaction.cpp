#include "StoreTransaction.h"

namespace server {
namespace {
// The depth of transactions the current thread has open on the store (the store is used by one
// thread at a time, under its mutex).
thread_local int t_depth = 0;
}  // namespace

StoreTransaction::StoreTransaction(GameStore& store) : store_(store), lock_(store.Mutex()) {
    outer_ = t_depth++ == 0;
    if (outer_) store_.Execute("BEGIN IMMEDIATE");
}

StoreTransaction::~StoreTransaction() {
    if (outer_ && !done_) store_.Execute("ROLLBACK");
    --t_depth;
}

bool StoreTransaction::Commit() {
    if (done_) return false;
    done_ = true;
    return !outer_ || store_.Execute("COMMIT");
}
}  // namespace server
