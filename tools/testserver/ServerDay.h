#pragma once
// The server's day: what "once a day" counts by (the daily bonus, a share's reward). A day starts
// at the server's midnight, 00:00 UTC.
#include <cstdint>
#include <ctime>

namespace server {
class ServerDay {
public:
    static int64_t Today() { return static_cast<int64_t>(std::time(nullptr)) / kSeconds; }
    static constexpr int64_t kSeconds = 86400;
};
}  // namespace server
