#pragma once
// A rename of a dragon asked of the server (dragon/editname) and not yet answered. The reply sets
// the name only when the server took it, so the request's dragon and name are kept until then.
#include <cstdint>
#include <string>

struct DragonRename {
    int32_t dragonNo = -1;
    std::string name;
};

// Queues dragon/editname and remembers what it asked; 1 when queued (0: nothing kept).
int SendDragonRename(int32_t dragonNo, const std::string& name);
// The rename out, forgotten as it is taken (dragon -1 when none).
DragonRename TakeDragonRename();
