#pragma once
// The server's day: what "once a day" counts by (the daily bonus, a share's reward). A day starts
// at the server's midnight, 00:00 UTC.
#include <cstdint>

#include "ServerClock.h"

namespace server {
class ServerDay {
public:
    static int64_t Today() { return NowSeconds() / kSeconds; }
    static constexpr int64_t kSeconds = 86400;
};
}  // namespace server
