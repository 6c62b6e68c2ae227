/*
 * Remembers the latest rename that was actually queued, in one shared slot; taking it empties the
 * slot, and a request that returns 0 leaves it unchanged.
 */
#include "Scene/GameScene/Dragons/DragonRename.h"

#include <utility>

#include "Network/RequestBuilders.h"

namespace {
DragonRename& PendingRename() {
    static DragonRename pending;
    return pending;
}
}  // namespace

int SendDragonRename(int32_t dragonNo, const std::string& name) {
    const int queued = RequestDragonEditName(dragonNo, name);
    if (queued != 0) PendingRename() = DragonRename{dragonNo, name};
    return queued;
}

DragonRename TakeDragonRename() { return std::exchange(PendingRename(), DragonRename{}); }
