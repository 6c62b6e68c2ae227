#include "ServerClock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace server {
namespace {
std::atomic<int64_t> g_offsetSeconds{0};
}  // namespace

int64_t NowMilliseconds() {
    const int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    return system + g_offsetSeconds.load() * 1000;
}

int64_t NowSeconds() { return static_cast<int64_t>(std::time(nullptr)) + g_offsetSeconds.load(); }

int64_t AdvanceClock(int64_t seconds) {
    g_offsetSeconds += seconds;
    return NowSeconds();
}

}  // namespace server
