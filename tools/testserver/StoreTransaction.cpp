#include "StoreTransaction.h"

namespace server {
namespace {
// The depth of transactions the current thread has open on the store (the store is used by one
// thread at a time, under its mutex).
thread_local int t_depth = 0;
}  // namespace

StoreTransaction::StoreTransaction(GameStore& store) : store_(store), lock_(store.Mutex()) {
    outer_ = t_depth++ == 0;
    if (!outer_) return;
    store_.ClearPrepareFailed();
    store_.Execute("BEGIN IMMEDIATE");
}

StoreTransaction::~StoreTransaction() {
    if (outer_ && !done_) store_.Execute("ROLLBACK");
    --t_depth;
}

bool StoreTransaction::Commit() {
    if (done_) return false;
    done_ = true;
    if (!outer_) return true;
    if (store_.PrepareFailed()) {
        store_.Execute("ROLLBACK");
        return false;
    }
    return store_.Execute("COMMIT");
}
}  // namespace server
